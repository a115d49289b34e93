// The client link over its real socket, with the main window serving a
// 5,000-topic project (offscreen, release build):
//   ShowTopicRoundTrip  10,000 show-topic commands from a client thread,
//                       each waiting for its result; the counters give the
//                       median and 90th percentile in microseconds
//   RequestTopicRoundTrip the same with request-topic commands, each until
//                       its reply with the nine fields: the link's own cost
//                       without the window showing a topic
//   NotifySixteen       16 registered clients on their own connections; one
//                       stored title edit until every client has its fresh
//                       list (a 5,000-line reply each); median microseconds
//   FloodWithoutReading a client of a 50-topic project sends 160,000
//                       list requests and never reads, staying connected;
//                       the counters give the resident memory before, at its
//                       highest, once every request was served (the client
//                       still connected) and after it left (freed memory
//                       handed back), and whether the window closed it
//   FloodManyWithoutReading 300 clients at once each send 23,000 request-topic
//                       commands (some 4.2 MB of answers each) and never
//                       read, while another client asks for a topic every
//                       10 ms; the counters give the resident memory at its
//                       highest, with the flood's clients still connected and
//                       after they left, how many the window closed, and
//                       the other client's worst and median answer in ms
//   HalfFrames          1,000 clients each send a header that declares 1 MiB
//                       and all but one byte of it, then nothing; the same
//                       counters, the other client asking meanwhile
//   CreateWithTitle     command 6 with a one-word title of that many
//                       characters, until its result and the window idle
//                       again (the new topic laid out and painted); the
//                       longest title the window's title box takes is 127
//   PasteRecord         Paste of a topic record of about that many bytes
//                       onto the current topic, until its text is laid out:
//                       text:0 prose paragraphs as a copied topic holds
//                       them, text:1 a single word without a break, text:2
//                       words of 2,000 characters; the counter "pasted" is
//                       0 when the paste was refused
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QTextDocument>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <thread>
#include <vector>

#include "components/scriptedmessenger.h"
#include "components/ui/richeredit.h"
#include "editor/linkprotocol.h"
#include "editor/topicclipboardcommands.h"
#include "editor/ui/brindlewovenform.h"
#include "editor/ui/linklistener.h"
#include "generatedproject.h"
#include "helpproject/topicclipboard.h"
#include "platform/registry.h"
#include "platform/tempfolder.h"
#include "processstatus.h"

namespace {

using Clock = std::chrono::steady_clock;
using editor::TLinkFrame;
using editor::TLinkFrameKind;
using editor::TLinkFrameReader;

std::string NumberData(std::int32_t n) {
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    return data;
}

class TBlockingClient {
public:
    explicit TBlockingClient(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~TBlockingClient() { ::close(fd_); }
    int Fd() const { return fd_; }
    void Send(std::uint32_t command, const std::string& data) {
        const std::string bytes =
            editor::EncodeLinkFrame({TLinkFrameKind::Command, 1, command, 0, data});
        ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // The next frame; false when the connection ended.
    bool Next(TLinkFrame& frame) {
        char buffer[1 << 16];
        while (reader_.Next(frame) != TLinkFrameReader::TStatus::Frame) {
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return false;
            reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        return true;
    }
    // Reads what has arrived without waiting; true when a frame is complete.
    bool TryNext(TLinkFrame& frame) {
        char buffer[1 << 16];
        for (;;) {
            if (reader_.Next(frame) == TLinkFrameReader::TStatus::Frame)
                return true;
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n <= 0)
                return false;
            reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    }

private:
    int fd_ = -1;
    TLinkFrameReader reader_;
};

struct TWindow {
    components::TScriptedMessenger messenger;
    std::unique_ptr<platform::Registry> registry = platform::OpenMemoryRegistry();
    editor::TEditorContext context{messenger, *registry};
    std::unique_ptr<editor::ui::TBrindlewovenForm> form;
    platform::TempFolder folder{"bwlinkbench"};
    std::string path;

    TWindow() {
        form = std::make_unique<editor::ui::TBrindlewovenForm>(context);
        form->show();
        QApplication::processEvents();
        context.Session().ReplaceProject(benchproject::MakeGeneratedProject(5000));
        context.TopicEditor().ProjectReplaced();
        form->LinkListener().Listen(QString::fromStdString(folder.Path().string()));
        path = form->LinkListener().SocketPath().toStdString();
    }
    // Runs the window's events until `done`.
    static void RunUntil(const std::atomic<bool>& done) {
        while (!done.load())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * (values.size() - 1))];
}

// 10,000 commands of one kind, each until the frame of `last` kind.
void RoundTrip(benchmark::State& state, std::uint32_t command, TLinkFrameKind last) {
    TWindow window;
    for (auto _ : state) {
        std::vector<double> micros;
        std::atomic<bool> done{false};
        std::thread client([&] {
            TBlockingClient link(window.path);
            TLinkFrame frame;
            for (int i = 0; i < 10000; ++i) {
                const auto start = Clock::now();
                link.Send(command, NumberData(10 + (i * 7919 % 5000) * 10));
                while (link.Next(frame) && frame.Kind != last) {
                }
                micros.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            done = true;
        });
        TWindow::RunUntil(done);
        client.join();
        state.counters["median_us"] = Percentile(micros, 0.5);
        state.counters["p90_us"] = Percentile(micros, 0.9);
    }
}
void ShowTopicRoundTrip(benchmark::State& state) {
    RoundTrip(state, 5, TLinkFrameKind::Result);
}
BENCHMARK(ShowTopicRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void RequestTopicRoundTrip(benchmark::State& state) {
    RoundTrip(state, 7, TLinkFrameKind::Reply);
}
BENCHMARK(RequestTopicRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void NotifySixteen(benchmark::State& state) {
    TWindow window;
    std::vector<std::unique_ptr<TBlockingClient>> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(std::make_unique<TBlockingClient>(window.path));
        clients.back()->Send(1, "");
    }
    // Registered: each has its result and its first list.
    for (auto& client : clients) {
        int frames = 0;
        TLinkFrame frame;
        while (frames < 2) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            while (frames < 2 && client->TryNext(frame))
                ++frames;
        }
    }
    std::vector<double> micros;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        editor::TTopicEditor& topics = window.context.TopicEditor();
        topics.TitleTyped("Edited " + std::to_string(++round));
        topics.StoreTopic();
        std::vector<bool> got(clients.size(), false);
        std::size_t count = 0;
        TLinkFrame frame;
        while (count < clients.size()) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            for (std::size_t i = 0; i < clients.size(); ++i)
                while (!got[i] && clients[i]->TryNext(frame))
                    if (frame.Kind == TLinkFrameKind::Reply) {
                        got[i] = true;
                        ++count;
                    }
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
}
BENCHMARK(NotifySixteen)->Iterations(50)->Unit(benchmark::kMillisecond);

// Resident memory in megabytes.
double RssMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Memory before, at its peak, while the clients were connected and once
// the connections they left are gone.
void RecordMemory(benchmark::State& state, double before, double peak, double held) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ::malloc_trim(0);
    state.counters["RssBeforeMB"] = before;
    state.counters["RssPeakMB"] = peak;
    state.counters["RssConnectedMB"] = held;
    state.counters["RssAfterMB"] = RssMB();
}

void FloodWithoutReading(benchmark::State& state) {
    TWindow window;
    window.context.Session().ReplaceProject(benchproject::MakeGeneratedProject(50));
    window.context.TopicEditor().ProjectReplaced();
    auto runFor = [](std::chrono::milliseconds time, double& peak) {
        const auto until = Clock::now() + time;
        while (Clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            peak = std::max(peak, RssMB());
        }
    };
    for (auto _ : state) {
        ::malloc_trim(0);
        const double before = RssMB();
        double peak = before;
        std::atomic<bool> sent{false};
        std::atomic<bool> release{false};
        std::thread client([&] {
            TBlockingClient link(window.path);
            link.Send(1, "");
            std::string batch;
            for (int i = 0; i < 1000; ++i)
                batch += editor::EncodeLinkFrame({TLinkFrameKind::Command, 1, 3, 0, ""});
            for (int i = 0; i < 160; ++i)
                if (::send(link.Fd(), batch.data(), batch.size(), MSG_NOSIGNAL) < 0)
                    break; // closed by the window
            sent = true;
            while (!release.load()) // connected, never reading
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        while (!sent.load()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            peak = std::max(peak, RssMB());
        }
        runFor(std::chrono::milliseconds(1000), peak); // every request served
        ::malloc_trim(0);
        const double held = RssMB();
        const bool closed = window.form->LinkListener().ConnectionCount() == 0;
        release = true;
        client.join();
        runFor(std::chrono::milliseconds(500), peak);
        RecordMemory(state, before, peak, held);
        state.counters["closedByWindow"] = closed ? 1 : 0;
    }
}
BENCHMARK(FloodWithoutReading)->Iterations(1)->Unit(benchmark::kMillisecond);

// A client on its own thread that asks for a topic every 10 ms and times
// each answer (result and reply) until it is stopped.
class TProbe {
public:
    explicit TProbe(const std::string& path)
        : thread_([this, path] {
              TBlockingClient link(path);
              TLinkFrame frame;
              while (!stop_.load()) {
                  const auto start = Clock::now();
                  link.Send(7, NumberData(20));
                  bool answered = false;
                  while (!answered && link.Next(frame))
                      answered = frame.Kind == TLinkFrameKind::Reply;
                  if (!answered)
                      break;
                  millis_.push_back(
                      std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              done_ = true;
          }) {}
    // Stops it, letting the window run until its last question is answered.
    std::vector<double> Stop() {
        stop_ = true;
        TWindow::RunUntil(done_);
        thread_.join();
        return millis_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::vector<double> millis_;
    std::thread thread_;
};

// `count` connections that each send all of `bytes` as the system takes it
// and then stay connected, never reading, until released; a connection the
// window closes stops there.
class TSilentClients {
public:
    TSilentClients(const std::string& path, int count, std::string bytes)
        : thread_([this, path, count, bytes = std::move(bytes)] {
              std::vector<int> fds;
              std::vector<std::size_t> sent(static_cast<std::size_t>(count), 0);
              for (int i = 0; i < count; ++i) {
                  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                  sockaddr_un address{};
                  address.sun_family = AF_UNIX;
                  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
                  ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
                  ::fcntl(fd, F_SETFL, O_NONBLOCK);
                  fds.push_back(fd);
              }
              for (bool left = true; left;) {
                  left = false;
                  bool moved = false;
                  for (std::size_t i = 0; i < fds.size(); ++i) {
                      if (sent[i] >= bytes.size())
                          continue;
                      const ssize_t n = ::send(fds[i], bytes.data() + sent[i],
                                               bytes.size() - sent[i], MSG_NOSIGNAL);
                      if (n > 0) {
                          sent[i] += static_cast<std::size_t>(n);
                          moved = true;
                      } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                          sent[i] = bytes.size(); // closed by the window
                      }
                      left = left || sent[i] < bytes.size();
                  }
                  if (left && !moved)
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              sent_ = true;
              while (!release_.load())
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              for (int fd : fds)
                  ::close(fd);
          }) {}
    bool Sent() const { return sent_.load(); }
    void Release() {
        release_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> sent_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};

// Runs the window while `clients` send and until the window has no work
// left for a moment (at most `limit`), then reports memory, connections and
// the probe's answers, and what stays once the clients left.
void RunSilentFlood(benchmark::State& state, TWindow& window, int count, const std::string& bytes,
                    std::chrono::seconds limit) {
    editor::ui::TLinkListener& listener = window.form->LinkListener();
    ::malloc_trim(0);
    benchproject::ResetPeak();
    const double before = RssMB();
    TProbe probe(window.path);
    TSilentClients clients(window.path, count, bytes);
    const auto start = Clock::now();
    auto quietSince = Clock::now();
    while (Clock::now() - start < limit) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!clients.Sent() || listener.Server().HasWork())
            quietSince = Clock::now();
        else if (Clock::now() - quietSince > std::chrono::milliseconds(500))
            break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The probe's own connection is among them.
    const auto open = static_cast<double>(listener.ConnectionCount()) - 1;
    const std::vector<double> answers = probe.Stop();
    ::malloc_trim(0);
    const double held = RssMB();
    const double peak = static_cast<double>(benchproject::StatusKb("VmHWM:")) / 1024;
    clients.Release();
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    RecordMemory(state, before, peak, held);
    state.counters["closedByWindow"] = count - open;
    state.counters["seconds"] = seconds;
    state.counters["answers"] = static_cast<double>(answers.size());
    state.counters["worstAnswerMs"] =
        answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end());
    state.counters["medianAnswerMs"] = Percentile(answers, 0.5);
}

void FloodManyWithoutReading(benchmark::State& state) {
    TWindow window;
    window.context.Session().ReplaceProject(benchproject::MakeGeneratedProject(50));
    window.context.TopicEditor().ProjectReplaced();
    // Some 180 bytes of result and fields for each request.
    window.context.Project().TopicByNumber(10)->KKeywords = std::string(104, 'k');
    std::string bytes;
    for (int i = 0; i < 23000; ++i)
        bytes += editor::EncodeLinkFrame({TLinkFrameKind::Command, 1, 7, 0, NumberData(10)});
    for (auto _ : state)
        RunSilentFlood(state, window, 300, bytes, std::chrono::seconds(240));
}
BENCHMARK(FloodManyWithoutReading)->Iterations(1)->Unit(benchmark::kMillisecond);

void HalfFrames(benchmark::State& state) {
    TWindow window;
    std::string frame = editor::EncodeLinkFrame(
        {TLinkFrameKind::Command, 1, 6, 0, std::string(editor::kMaxLinkPayload, 'h')});
    frame.pop_back(); // all but the last byte
    for (auto _ : state)
        RunSilentFlood(state, window, 1000, frame, std::chrono::seconds(60));
}
BENCHMARK(HalfFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Command 6 with a title of state.range(0) characters.
void CreateWithTitle(benchmark::State& state) {
    TWindow window;
    const std::string title(static_cast<std::size_t>(state.range(0)), 'w');
    std::int32_t result = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread client([&] {
            TBlockingClient link(window.path);
            link.Send(6, "0\r\n" + title + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + '\0');
            TLinkFrame frame;
            while (link.Next(frame) && frame.Kind != TLinkFrameKind::Result) {
            }
            result = frame.Value;
            done = true;
        });
        TWindow::RunUntil(done);
        client.join();
        QApplication::processEvents(); // the new topic laid out and painted
    }
    state.counters["created"] = result > 0 ? 1 : 0;
}
BENCHMARK(CreateWithTitle)
    ->Arg(127)
    ->Arg(32 * 1024)
    ->Arg(128 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What a pasted record's text holds.
enum TRecordText { kProse, kOneWord, kLongWords };

// A record whose text is about `bytes` bytes: prose paragraphs as a copied
// topic holds, one word without a break, or words of 2,000 characters (the
// longest the editor still breaks at word boundaries) in one paragraph.
std::string MakeRecord(std::size_t bytes, TRecordText kind) {
    helpproject::TBrindlewovenTopic topic(1, "Pasted");
    helpproject::TStringList lines = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}",
        "{\\colortbl ;\\red0\\green128\\blue0;\\red128\\green0\\blue0;}",
        "\\pard\\f0\\fs32\\b Pasted\\b0\\fs20\\par"};
    if (kind == kOneWord) {
        lines.push_back("\\pard " + std::string(bytes, 'w') + "\\par }");
    } else if (kind == kLongWords) {
        std::string paragraph = "\\pard ";
        while (paragraph.size() < bytes)
            paragraph += std::string(2000, 'w') + " ";
        lines.push_back(paragraph + "\\par }");
    } else {
        std::size_t size = 0;
        for (int i = 0; size < bytes; ++i) {
            std::string line = "\\pard\\f0\\fs20 Paragraph " + std::to_string(i) +
                               " steeps the leaves with {\\b bold} and {\\i italic} words, "
                               "\\cf1\\strike a link\\strike0\\cf2\\{linkID=20\\}\\cf0  and "
                               "more.\\par";
            size += line.size() + 2;
            lines.push_back(std::move(line));
        }
        lines.back() += " }";
    }
    topic.Text = std::move(lines);
    return helpproject::SaveToClipboardData(topic);
}

// Paste of a record of range(0) bytes (range(1): what its text holds) onto
// the current topic, until its whole text is laid out.
void PasteRecord(benchmark::State& state) {
    TWindow window;
    const std::string record = MakeRecord(static_cast<std::size_t>(state.range(0)),
                                          static_cast<TRecordText>(state.range(1)));
    editor::TTopicClipboardCommands commands(window.context.TopicEditor());
    bool pasted = false;
    for (auto _ : state) {
        pasted = window.context.Run([&] { commands.Paste(10, record); });
        QApplication::processEvents();
        // The editor lays a long text out in steps; a person waits for all.
        window.form->RichEdit().document()->pageCount();
    }
    state.counters["RecordMB"] = static_cast<double>(record.size()) / 1e6;
    state.counters["pasted"] = pasted ? 1 : 0;
}
BENCHMARK(PasteRecord)
    ->ArgNames({"bytes", "text"})
    ->Args({2900000, kProse})
    ->Args({11500000, kProse})
    ->Args({(16 << 20) - 4096, kProse})
    ->Args({200000, kOneWord})
    ->Args({800000, kOneWord})
    ->Args({725000, kLongWords})
    ->Args({2900000, kLongWords})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
