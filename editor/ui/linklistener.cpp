#include "editor/ui/linklistener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "components/messengerseam.h"
#include "components/ui/ansiqt.h"
#include "components/ui/messenger.h"
#include "components/ui/messengerform.h"
#include "editor/editorcontext.h"
#include "platform/processmemory.h"

namespace editor::ui {

namespace {

constexpr const char* kSocketName = "brindlewoven-link";
// How often queued requests look again whether the window became idle.
constexpr int kBusyRetryMs = 25;
// The commands run before the window's events (reads, writes, paints) get
// their turn again.
constexpr std::size_t kCommandsPerPump = 256;
// A connection that held this much hands its memory back to the system
// when it goes, this long after the last such one went.
constexpr std::size_t kTrimAfterBytes = std::size_t{1} << 20;
constexpr int kTrimDelayMs = 500;

// A byte count from the environment; `fallback` when unset or not a count.
std::size_t LimitFromEnvironment(const char* name, std::size_t fallback) {
    bool ok = false;
    const qulonglong limit = qEnvironmentVariable(name).toULongLong(&ok);
    return ok && limit > 0 ? static_cast<std::size_t>(limit) : fallback;
}

// A folder only its owner may enter: made so, or refused when it belongs
// to someone else.
bool MakePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

// Whether a copy of the program answers on the socket.
bool SomeoneServes(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(500);
    probe.abort();
    return answered;
}

} // namespace

std::size_t TLinkListener::BufferLimitFromEnvironment() {
    return LimitFromEnvironment("BRINDLE_LINK_BUFFER_LIMIT", kDefaultBufferLimit);
}

TLinkLimits TLinkLimits::FromEnvironment() {
    TLinkLimits limits;
    limits.PerConnection = TLinkListener::BufferLimitFromEnvironment();
    // What all connections together may hold.
    limits.Total = LimitFromEnvironment("BRINDLE_LINK_TOTAL_LIMIT", kDefaultTotal);
    return limits;
}

TLinkListener::TLinkListener(TEditorContext& context, QObject* parent, TLinkLimits limits)
    : QObject(parent),
      server_(context, [this](std::uint64_t id, const TLinkFrame& frame) { Send(id, frame); }),
      limits_(limits) {
    pumpTimer_ = new QTimer(this);
    pumpTimer_->setSingleShot(true);
    connect(pumpTimer_, &QTimer::timeout, this, &TLinkListener::Pump);
    // Looks for half frames a few times within their time.
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(std::max<int>(10, static_cast<int>(limits_.FrameTimeout.count() / 4)));
    connect(frameTimer_, &QTimer::timeout, this, &TLinkListener::CloseSlowFrames);
    // Once connections that held much have gone, their memory goes back to
    // the system: once for a burst of them.
    trimTimer_ = new QTimer(this);
    trimTimer_->setSingleShot(true);
    trimTimer_->setInterval(kTrimDelayMs);
    connect(trimTimer_, &QTimer::timeout, this, [] { platform::ReturnFreedMemory(); });
    server_.SetIdleCheck([] { return QApplication::activeModalWidget() == nullptr; });
    server_.SetWorkQueued([this] { SchedulePump(0); });
    server_.SetFailureShown([this](const std::string& text) { ShowFailure(text); });

    failureBox_ = std::make_unique<components::ui::TMessenger>();
    failureBox_->SetBitmapType(components::ui::TMessengerBitmapType::Error);
    failureBox_->SetCaption(QStringLiteral("Brindlewoven"));
    components::ui::TMessengerButton& ok = failureBox_->GetButton(1);
    ok.Caption = QStringLiteral("OK");
    ok.ModalResult = components::mrOk;
    ok.Default = true;
    ok.Cancel = true;
    ok.Visible = true;
    connect(failureBox_.get(), &components::ui::TMessenger::OnButtonClick, this,
            [this] { failureBox_->Close(); });
}

TLinkListener::~TLinkListener() {
    for (auto& [id, connection] : connections_)
        connection->Socket->disconnect(this);
    if (listener_)
        listener_->close();
}

QString TLinkListener::SocketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString folder =
        QDir(QDir::tempPath()).filePath(QString("brindlewoven-%1").arg(::getuid()));
    return MakePrivateFolder(folder) ? folder : QString();
}

bool TLinkListener::Listen(const QString& folder) {
    const QString where = folder.isEmpty() ? SocketFolder() : folder;
    if (where.isEmpty())
        return false;
    if (!listener_) {
        listener_ = new QLocalServer(this);
        listener_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(listener_, &QLocalServer::newConnection, this, &TLinkListener::Accept);
    }
    for (int copy = 1; copy <= 64; ++copy) {
        const QString name =
            copy == 1 ? QString(kSocketName) : QString("%1-%2").arg(kSocketName).arg(copy);
        const QString path = QDir(where).filePath(name);
        if (QFile::exists(path)) {
            if (SomeoneServes(path))
                continue;
            QLocalServer::removeServer(path); // left behind by a crash
        }
        if (listener_->listen(path))
            return true;
    }
    return false;
}

QString TLinkListener::SocketPath() const {
    return listener_ && listener_->isListening() ? listener_->fullServerName() : QString();
}

void TLinkListener::Accept() {
    while (QLocalSocket* socket = listener_->nextPendingConnection()) {
        const std::uint64_t id = nextId_++;
        auto connection = std::make_unique<TConnection>();
        connection->Socket = socket;
        connections_[id] = std::move(connection);
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { Read(id); });
        connect(socket, &QLocalSocket::bytesWritten, this, [this, id] { Account(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] { Drop(id); });
        Read(id); // bytes that came with the connection
    }
}

void TLinkListener::Read(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    TConnection& connection = *found->second;
    const QByteArray bytes = connection.Socket->readAll();
    connection.Reader.Feed(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    bool whole = false;
    TLinkFrame frame;
    for (;;) {
        const TLinkFrameReader::TStatus status = connection.Reader.Next(frame);
        if (status == TLinkFrameReader::TStatus::NeedMore)
            break;
        if (status == TLinkFrameReader::TStatus::Error) {
            Drop(id); // not a client of this wire: that connection alone ends
            return;
        }
        whole = true;
        server_.Submit(id, std::move(frame));
    }
    // The clock of a frame starts at its first byte and is not set back by
    // more bytes of it, so a trickle cannot keep a half frame for ever.
    if (connection.Reader.Pending() == 0)
        connection.FrameStarted.reset();
    else if (whole || !connection.FrameStarted)
        connection.FrameStarted = std::chrono::steady_clock::now();
    if (connection.FrameStarted && !frameTimer_->isActive())
        frameTimer_->start();
    Account(id);
}

void TLinkListener::Account(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    TConnection& connection = *found->second;
    const std::size_t held = server_.QueuedBytes(id) + connection.Reader.Held() +
                             static_cast<std::size_t>(connection.Socket->bytesToWrite());
    held_ = held_ - connection.Held + held;
    connection.Held = held;
    connection.MostHeld = std::max(connection.MostHeld, held);
    if (held > limits_.PerConnection) {
        // It floods a window that cannot run its commands now, does not read
        // what it is sent, or sends a frame larger than it may hold.
        Drop(id);
        return;
    }
    while (held_ > limits_.Total && !connections_.empty())
        DropLargest();
}

void TLinkListener::DropLargest() {
    auto largest = connections_.begin();
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->second->Held > largest->second->Held)
            largest = it;
    Drop(largest->first);
}

void TLinkListener::CloseSlowFrames() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::uint64_t> slow;
    bool waiting = false;
    for (const auto& [id, connection] : connections_) {
        if (!connection->FrameStarted)
            continue;
        if (now - *connection->FrameStarted >= limits_.FrameTimeout)
            slow.push_back(id);
        else
            waiting = true;
    }
    for (std::uint64_t id : slow)
        Drop(id);
    if (!waiting)
        frameTimer_->stop();
}

void TLinkListener::Drop(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    std::unique_ptr<TConnection> connection = std::move(found->second);
    connections_.erase(found);
    held_ -= connection->Held;
    if (connection->MostHeld >= kTrimAfterBytes)
        trimTimer_->start();
    server_.Disconnected(id);
    connection->Socket->disconnect(this);
    connection->Socket->abort();
    connection->Socket->deleteLater();
}

void TLinkListener::Send(std::uint64_t id, const TLinkFrame& frame) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    QLocalSocket& socket = *found->second->Socket;
    const std::string bytes = EncodeLinkFrame(frame);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Hand the system what it takes now, so that only what the client has
    // not read stays in the window's memory.
    socket.flush();
    Account(id);
}

void TLinkListener::SchedulePump(int delay) {
    if (!pumpTimer_->isActive())
        pumpTimer_->start(delay);
}

void TLinkListener::Pump() {
    const bool left = server_.Pump(kCommandsPerPump);
    // The count of a burst of failures is laid out once, not once each.
    if (failureBoxStale_)
        UpdateFailureBox();
    // More after the window's own events; while it is busy, look again soon.
    if (left)
        SchedulePump(server_.Idle() ? 0 : kBusyRetryMs);
}

bool TLinkListener::FailureBoxOpen() const {
    return failureBox_->Form() && failureBox_->Form()->isVisible();
}

void TLinkListener::ShowFailure(const std::string& text) {
    if (FailureBoxOpen()) {
        ++laterFailures_;
        failureBoxStale_ = true;
        return;
    }
    firstFailure_ = text;
    laterFailures_ = 0;
    UpdateFailureBox();
}

void TLinkListener::UpdateFailureBox() {
    failureBoxStale_ = false;
    QString text = components::ui::ToQString(firstFailure_);
    if (laterFailures_ > 0)
        text += QString("\n\n%1 more commands of linked programs failed since.")
                    .arg(static_cast<qulonglong>(laterFailures_));
    failureBox_->SetText(text);
    failureBox_->Show();
}

} // namespace editor::ui
