// The main window with large projects (offscreen, release build):
//   OpenAndShow        open a 5,000-topic project file of about 50 MB and
//                      paint its first topic (goal: under 1 s); the counters
//                      give the file size, the heap the open project holds
//                      (goal: under 3x the file) and the process's peak RSS
//                      (the file is made by the first run and kept in the
//                      temporary folder; run twice for a clean peak)
//   SwitchTopics       StoreTopic + ShowTopic between two 50 KB topics of
//                      that project: paint:0 without painting, paint:1 with
//                      the first frame of the text and the grid painted,
//                      paint:2 until the event loop is idle and the text
//                      past the first screen is laid out too (goals:
//                      median of paint:1 at most 8 ms, one frame at 120 Hz;
//                      of paint:2 under 16 ms)
//   SortGridByTitle    a header click on the title column of a 10,000-topic
//                      grid, the view rebuilt (goal: under 50 ms)
//   PasteHostile       Topic > Paste of a record of the largest size pasting
//                      takes, until the window is idle again: text:0 the
//                      record's text is nothing but empty lines, text:1 one
//                      line without a blank (goal: a few seconds, or refused
//                      at once); what pasting still takes: text:2 the most
//                      paragraphs, all empty, text:3 16 MiB of paragraphs of
//                      the longest length; the counters give whether it was
//                      pasted and the growth of the resident memory at its
//                      highest
//   KeyOnLongLine      on a topic whose text is one line of that many
//                      characters without a blank (65,536 the longest
//                      paragraph pasting takes; 16 MiB one of a project file
//                      made elsewhere), one typed character until it is
//                      painted (goal: 8 ms, one frame at 120 Hz); the counter
//                      IdleCpu is the share of a core the idle window takes
//                      in the second after the keys
#include <benchmark/benchmark.h>

#include "components/ui/richeredit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <malloc.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "components/scriptedmessenger.h"
#include "editor/ui/brindlewovenform.h"
#include "editor/ui/projectactions.h"
#include "editor/ui/topicgridmodel.h"
#include "editor/ui/topicgridview.h"
#include "helpproject/topicclipboard.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;
using helpproject::TBrindlewovenProject;

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

// RTF of about `bytes` bytes: prose with bold words, links and their codes.
helpproject::TStringList TopicText(int number, std::size_t bytes) {
    helpproject::TStringList lines = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}",
        "{\\colortbl ;\\red0\\green128\\blue0;\\red128\\green0\\blue0;}",
        "\\pard\\f0\\fs32\\b Topic " + std::to_string(number) + "\\b0\\fs20\\par"};
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        std::string line = "\\pard\\f0\\fs20 Paragraph " + std::to_string(i) +
                           " steeps the leaves with {\\b bold} and {\\i italic} words, "
                           "\\cf1\\strike a link\\strike0\\cf2\\{linkID=" +
                           std::to_string(number == 10 ? 20 : 10) + "\\}\\cf0  and more.\\par";
        size += line.size() + 2;
        lines.push_back(std::move(line));
    }
    lines.back() += " }";
    return lines;
}

std::unique_ptr<TBrindlewovenProject> LargeProject(int topics, std::size_t bytesPerTopic) {
    auto project = std::make_unique<TBrindlewovenProject>();
    project->ClearTopics();
    for (int i = 1; i <= topics; ++i) {
        auto* topic =
            project->AddTopic(i * 10, "Topic title " + std::to_string((i * 7919) % topics));
        topic->Text = TopicText(i * 10, i <= 2 ? 50000 : bytesPerTopic);
    }
    return project;
}

// The 5,000-topic file. It is kept between runs, so that a second run's
// peak memory is that of the window and the open project alone.
const fs::path& ProjectFile() {
    static const fs::path file = [] {
        fs::path path = fs::temp_directory_path() / "bw_window_bench_5000.bwv";
        std::error_code error;
        if (!fs::exists(path, error))
            LargeProject(5000, 10000)->SaveToFile(path.string(), nullptr);
        return path;
    }();
    return file;
}

// Bytes the heap holds in use.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

struct TWindow {
    TWindow()
        : registry(platform::OpenMemoryRegistry()), context(messenger, *registry), form(context) {
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents();
    }
    // What the event loop does after a change.
    void Paint() { QApplication::processEvents(); }
    std::unique_ptr<platform::Registry> registry;
    components::TScriptedMessenger messenger;
    editor::TEditorContext context;
    editor::ui::TBrindlewovenForm form;
};

void OpenAndShow(benchmark::State& state) {
    const fs::path& file = ProjectFile();
    const double fileBytes = static_cast<double>(fs::file_size(file));
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TWindow>();
        const double before = HeapInUse();
        state.ResumeTiming();
        window->form.ProjectActions().OpenProject(file.string());
        window->Paint();
        state.PauseTiming();
        added = std::max(added, HeapInUse() - before);
        window.reset();
        state.ResumeTiming();
    }
    state.counters["FileMB"] = fileBytes / 1e6;
    // The heap the open project (and what the window shows of it) holds.
    state.counters["ProjectHeapMB"] = added / 1e6;
    state.counters["HeapPerFile"] = added / fileBytes;
    state.counters["PeakRssMB"] = static_cast<double>(StatusKb("VmHWM")) * 1024 / 1e6;
}
BENCHMARK(OpenAndShow)->Unit(benchmark::kMillisecond)->Iterations(3);

// How much of the window is painted after each switch.
enum TSwitchPaint { kNoPaint, kFirstFrame, kIdle };

void SwitchTopics(benchmark::State& state) {
    TWindow window;
    window.form.ProjectActions().OpenProject(ProjectFile().string());
    const auto paint = static_cast<TSwitchPaint>(state.range(0));
    bool first = true;
    for (auto _ : state) {
        window.form.Context().TopicEditor().GoToTopicID(first ? 10 : 20);
        if (paint == kFirstFrame) {
            // What the person sees first: the text's first screen and the grid.
            window.form.RichEdit().viewport()->repaint();
            window.form.GridView().viewport()->repaint();
        } else if (paint == kIdle) {
            // Everything the event loop does until it is idle again, the
            // layout of the rest of the text included (it comes once the
            // first frame is painted).
            QApplication::processEvents();
            for (int pass = 0; window.form.RichEdit().LayoutPending() && pass < 100; ++pass)
                QApplication::processEvents();
        }
        first = !first;
    }
}
BENCHMARK(SwitchTopics)
    ->ArgName("paint")
    ->Arg(kNoPaint)
    ->Arg(kFirstFrame)
    ->Arg(kIdle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void SortGridByTitle(benchmark::State& state) {
    TWindow window;
    window.form.Context().Session().ReplaceProject(LargeProject(10000, 100));
    window.form.Context().TopicEditor().ProjectReplaced();
    QHeaderView* header = window.form.GridView().horizontalHeader();
    for (auto _ : state) {
        emit header->sectionClicked(1);
        window.Paint();
    }
}
BENCHMARK(SortGridByTitle)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the text of a hostile record holds.
enum THostileText { kEmptyLines, kLongLine, kMostEmptyLines, kLongestLines };

// A record of the largest size pasting takes whose text is empty lines
// only, or one line without a blank.
// (Made without a line list: the lines of the empty one alone would hold
// many times the record.)
std::string HostileRecord(THostileText kind) {
    constexpr std::size_t kTextBytes =
        helpproject::TopicClipboardMaxSize - helpproject::TopicClipboardFixedSize;
    std::string text;
    if (kind == kEmptyLines || kind == kMostEmptyLines) {
        const std::size_t lines =
            kind == kEmptyLines ? kTextBytes / 2 : helpproject::TopicClipboardMaxParagraphs;
        text.reserve(2 * lines);
        for (std::size_t i = 0; i < lines; ++i)
            text += "\r\n";
    } else if (kind == kLongLine) {
        text = std::string(kTextBytes - 2, 'x') + "\r\n";
    } else {
        const std::string line =
            std::string(helpproject::TopicClipboardMaxParagraphLength, 'x') + "\r\n";
        while (text.size() + line.size() <= kTextBytes)
            text += line;
    }
    std::string record =
        helpproject::SaveToClipboardData(helpproject::TBrindlewovenTopic(1, "Pasted"));
    record.replace(helpproject::TopicClipboardFixedSize - 4, 0, text);
    for (int i = 0; i < 4; ++i)
        record[helpproject::TopicClipboardFixedSize - 8 + i] =
            static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    return record;
}

// Seconds of processor time the process has used.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void PasteHostile(benchmark::State& state) {
    TWindow window;
    const std::string record = HostileRecord(static_cast<THostileText>(state.range(0)));
    const long rssBefore = StatusKb("VmRSS");
    bool pasted = false;
    for (auto _ : state) {
        pasted = window.context.Run([&] { window.context.TopicEditor().PasteTopic(10, record); });
        window.Paint();
        window.form.RichEdit().FinishLayout();
        window.Paint();
    }
    state.counters["RecordMB"] = static_cast<double>(record.size()) / 1e6;
    state.counters["pasted"] = pasted ? 1 : 0;
    state.counters["RssGrowthMB"] = static_cast<double>(StatusKb("VmHWM") - rssBefore) * 1024 / 1e6;
}
BENCHMARK(PasteHostile)
    ->ArgName("text")
    ->Arg(kEmptyLines)
    ->Arg(kLongLine)
    ->Arg(kMostEmptyLines)
    ->Arg(kLongestLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void KeyOnLongLine(benchmark::State& state) {
    TWindow window;
    helpproject::TBrindlewovenTopic* topic =
        window.context.Project().TopicByNumber(window.context.TopicEditor().CurrentTopic()->Number);
    topic->Text = {std::string(static_cast<std::size_t>(state.range(0)), 'x')};
    window.context.TopicEditor().ShowTopic();
    window.Paint();
    components::ui::TRicherEdit& edit = window.form.RichEdit();
    edit.setFocus();
    edit.moveCursor(QTextCursor::Start);
    window.Paint();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&edit, &release);
        edit.viewport()->repaint();
    }
    // A second of the idle window after the last key.
    const double cpu = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    state.counters["IdleCpu"] = (CpuSeconds() - cpu) / (static_cast<double>(clock.elapsed()) / 1e3);
}
BENCHMARK(KeyOnLongLine)
    ->Arg(helpproject::TopicClipboardMaxParagraphLength)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(KeyOnLongLine)
    ->Arg(helpproject::TopicClipboardMaxSize - helpproject::TopicClipboardFixedSize - 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
