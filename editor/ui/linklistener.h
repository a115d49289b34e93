#pragma once
// The client link at the window's edge: a local socket that link clients
// connect to, each connection carrying frames for one or more client
// windows. The frames go to the window's link server (editor/linkserver.h);
// what it answers goes back over the connection. A connection that sends a
// frame that is not of the wire is closed; one that closes frees the slots
// of its windows.
//
// A connection may hold so many bytes in the window's memory: frames that
// wait to be sent (a client that does not read its replies), commands that
// wait to run (a client that floods a busy window) and the part of a frame
// still being read; past that it is closed like one that left. All
// connections together may hold so many bytes too: past that the one that
// holds the most is closed, so memory cannot grow without bound however
// many clients connect. A frame must arrive whole within a time of its
// first byte, so that a half frame is not kept for ever.
//
// What a client's command fails with is shown in one modeless box: while
// it is open, later failures are counted in it instead of queued behind it,
// so a client whose commands keep failing never holds the window and the
// other clients are served meanwhile.
//
// The socket is "brindlewoven-link" in $XDG_RUNTIME_DIR, or, without one,
// in a private folder "brindlewoven-<uid>" in the temporary folder. A
// second running copy serves as "brindlewoven-link-2", and so on.
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "editor/linkprotocol.h"
#include "editor/linkserver.h"

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace components::ui {
class TMessenger;
}

namespace editor {
class TEditorContext;
}

namespace editor::ui {

// What connections may hold and how long a frame may take.
struct TLinkLimits {
    static constexpr std::size_t kDefaultPerConnection = std::size_t{4} << 20;
    static constexpr std::size_t kDefaultTotal = std::size_t{64} << 20;
    static constexpr std::chrono::milliseconds kDefaultFrameTimeout{30000};

    std::size_t PerConnection = kDefaultPerConnection;
    std::size_t Total = kDefaultTotal;
    // From the first byte of a frame until it is whole.
    std::chrono::milliseconds FrameTimeout = kDefaultFrameTimeout;

    // The defaults, with the byte limits the environment sets.
    static TLinkLimits FromEnvironment();
};

class TLinkListener : public QObject {
    Q_OBJECT

public:
    // The bytes a connection may hold unless `BRINDLE_LINK_BUFFER_LIMIT`
    // (bytes) says otherwise.
    static constexpr std::size_t kDefaultBufferLimit = TLinkLimits::kDefaultPerConnection;
    static std::size_t BufferLimitFromEnvironment();

    TLinkListener(TEditorContext& context, QObject* parent = nullptr,
                  TLinkLimits limits = TLinkLimits::FromEnvironment());
    ~TLinkListener() override;

    TLinkServer& Server() { return server_; }

    // The folder the socket goes in (made private when it is the fallback),
    // empty when none can be had.
    static QString SocketFolder();
    // Starts serving on the first free name in `folder` (the socket folder
    // when empty); a socket left by a crashed copy is replaced. False when
    // no socket could be made.
    bool Listen(const QString& folder = QString());
    // The socket's full path while serving.
    QString SocketPath() const;
    // Open connections.
    std::size_t ConnectionCount() const { return connections_.size(); }
    // Bytes all connections hold in the window's memory.
    std::size_t HeldBytes() const { return held_; }
    // The box of failed commands, and whether it is open.
    components::ui::TMessenger& FailureBox() { return *failureBox_; }
    bool FailureBoxOpen() const;

private:
    struct TConnection {
        QLocalSocket* Socket = nullptr;
        TLinkFrameReader Reader;
        // What it holds, as last counted into held_.
        std::size_t Held = 0;
        // The most it held at once: a large client's memory is handed back
        // when it leaves, even once its frames were all served.
        std::size_t MostHeld = 0;
        // When the frame being read began to arrive; not set between frames.
        std::optional<std::chrono::steady_clock::time_point> FrameStarted;
    };

    void Accept();
    void Read(std::uint64_t id);
    void Drop(std::uint64_t id);
    void Send(std::uint64_t id, const TLinkFrame& frame);
    // Counts again what a connection holds and closes connections past the
    // limits: this one past its own, the largest while all are past theirs.
    void Account(std::uint64_t id);
    void DropLargest();
    void CloseSlowFrames();
    void SchedulePump(int delay);
    void Pump();
    void ShowFailure(const std::string& text);
    void UpdateFailureBox();

    TLinkServer server_;
    TLinkLimits limits_;
    std::size_t held_ = 0;
    QLocalServer* listener_ = nullptr;
    QTimer* pumpTimer_ = nullptr;
    QTimer* frameTimer_ = nullptr;
    QTimer* trimTimer_ = nullptr;
    std::map<std::uint64_t, std::unique_ptr<TConnection>> connections_;
    std::uint64_t nextId_ = 1;
    std::unique_ptr<components::ui::TMessenger> failureBox_;
    std::string firstFailure_;
    std::size_t laterFailures_ = 0;
    bool failureBoxStale_ = false;
};

} // namespace editor::ui
