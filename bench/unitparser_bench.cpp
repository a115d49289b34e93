// Parses the largest Free Pascal unit at hand (a generated API unit of about
// 120 000 lines) and reports lines per second. Without the Free Pascal
// sources a synthetic unit of similar shape is parsed instead.
#include "unitparser/unitparser.h"

#include <benchmark/benchmark.h>

#include "helpproject/brindlewovenproject.h"
#include "platform/tempfolder.h"
#include "processstatus.h"
#include "unitparser/projecttopicsink.h"
#include "unitparser/topicgenerator.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* LargeUnit = "/usr/share/fpcsrc/3.2.2/packages/odata/src/sharepoint.pp";

std::string SyntheticUnit() {
    std::string text = "unit Synthetic;\ninterface\nuses Classes;\ntype\n";
    for (int i = 0; i < 2000; ++i) {
        std::string n = std::to_string(i);
        text += "  // The class number " + n + "\n  TThing" + n +
                " = class(TComponent)\n"
                "  private\n    FValue: Integer;\n    FName: string;\n  protected\n"
                "    procedure SetValue(AValue: Integer); virtual;\n  public\n"
                "    constructor Create(AOwner: TComponent); override;\n"
                "    function Describe(const Prefix: string; Count: Integer = 3): string;\n"
                "  published\n    property Value: Integer read FValue write SetValue; // value\n"
                "    property Name: string read FName write FName;\n"
                "    property OnChange: TNotifyEvent read FOnChange write FOnChange;\n  end;\n\n";
    }
    text += "implementation\nend.\n";
    return text;
}

std::string LoadInput(std::string& name) {
    if (std::filesystem::exists(LargeUnit)) {
        std::ifstream in(LargeUnit, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        name = "sharepoint.pp";
        return out.str();
    }
    name = "synthetic";
    return SyntheticUnit();
}

void BM_ParseLargeUnit(benchmark::State& state) {
    std::string name;
    const std::string text = LoadInput(name);
    const auto lines = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    std::size_t classes = 0;
    for (auto _ : state) {
        unitparser::TUnitParser parser;
        parser.ParseText(text, name);
        classes = parser.ParseObjects.size();
        benchmark::DoNotOptimize(classes);
    }
    state.SetLabel(name + ", " + std::to_string(static_cast<long>(lines)) + " lines, " +
                   std::to_string(classes) + " classes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["lines/s"] = benchmark::Counter(lines * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// A unit of `count` declarations in scrambled alphabetical order: a quarter
// each of constants, variables, types, and methods of one class, so that
// every list the parser keeps sorted is large.
std::string GeneratedUnit(int count) {
    const int quarter = count / 4;
    // Visits 0..quarter-1 once each, out of order (the step is prime and
    // does not divide the sizes used).
    auto name = [&](const char* prefix, int i) {
        return prefix + std::to_string(static_cast<long long>(i) * 7919 % quarter);
    };
    std::string text = "unit Generated;\ninterface\nconst\n";
    for (int i = 0; i < quarter; ++i)
        text += "  " + name("Const", i) + " = " + std::to_string(i) + "; // a constant\n";
    text += "var\n";
    for (int i = 0; i < quarter; ++i)
        text += "  " + name("Var", i) + ": Integer;\n";
    text += "type\n";
    for (int i = 0; i < quarter; ++i)
        text += "  " + name("TRange", i) + " = 0..9;\n";
    text += "  TBig = class(TComponent)\n  public\n";
    for (int i = 0; i < quarter; ++i)
        text += "    procedure " + name("Method", i) + "(Value: Integer);\n";
    text += "  end;\nimplementation\nend.\n";
    return text;
}

double SecondsToParse(const std::string& text) {
    auto start = std::chrono::steady_clock::now();
    unitparser::TUnitParser parser;
    parser.ParseText(text, "generated.pas");
    benchmark::DoNotOptimize(parser.ListConsts.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds for 15,000 and 150,000 declarations (4.4 MB, under the reader's
// limit) and their ratio: about 10 when parsing grows as n log n, about 100
// when it grows as n^2.
void BM_ParseGeneratedDeclarations(benchmark::State& state) {
    const std::string small = GeneratedUnit(15000);
    const std::string large = GeneratedUnit(150000);
    double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds = SecondsToParse(small);
        largeSeconds = SecondsToParse(large);
        state.SetIterationTime(largeSeconds);
    }
    state.counters["s_15000"] = smallSeconds;
    state.counters["s_150000"] = largeSeconds;
    state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
    state.SetLabel("150,000 declarations (time shown), 15,000 for the ratio");
}

// A unit of `count` five-line components, each with one property and one
// method, for component help as the Delphi unit command writes it.
std::string ComponentUnit(int count) {
    std::string text = "unit Components;\ninterface\nuses Classes;\ntype\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "  TPart" + n + " = class(TComponent)\n  published\n" + "    property Value" + n +
                ": Integer read FValue write FValue; // its value\n" + "    procedure Refresh" + n +
                ";\n  end;\n";
    }
    text += "implementation\nend.\n";
    return text;
}

struct TComponentHelpCost {
    double seconds = 0;
    double megabytes = 0; // the peak of resident memory above the start
    std::size_t topics = 0;
};

// Component help of a unit into a new project, with the parser's default
// choices: parse, number, generate.
TComponentHelpCost ComponentHelp(const std::string& unit) {
    platform::TempFolder folder("bwunitbench");
    const std::string file = (folder.Path() / "components.pas").string();
    std::ofstream(file, std::ios::binary) << unit;
    benchproject::ResetPeak();
    const long before = benchproject::StatusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    TComponentHelpCost cost;
    {
        helpproject::TBrindlewovenProject project;
        unitparser::TUnitParser parser;
        unitparser::TProjectTopicSink sink(project, nullptr);
        unitparser::ParsePascalUnit(parser, file, 1000, sink, nullptr, nullptr);
        cost.topics = project.Topics().size();
        cost.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.megabytes = static_cast<double>(benchproject::StatusKb("VmHWM:") - before) / 1024.0;
    }
    return cost;
}

// Component help of 3,000 and 12,000 classes: seconds, peak megabytes and
// the ratio of the times, about 4 when generation grows linearly.
void BM_ComponentHelpLargeUnit(benchmark::State& state) {
    TComponentHelpCost small, large;
    for (auto _ : state) {
        small = ComponentHelp(ComponentUnit(3000));
        large = ComponentHelp(ComponentUnit(12000));
        state.SetIterationTime(large.seconds);
    }
    state.counters["s_3000"] = small.seconds;
    state.counters["s_12000"] = large.seconds;
    state.counters["MB_3000"] = small.megabytes;
    state.counters["MB_12000"] = large.megabytes;
    state.counters["ratio"] = small.seconds > 0 ? large.seconds / small.seconds : 0;
    state.SetLabel("12,000 classes (time shown, " + std::to_string(large.topics) +
                   " topics), 3,000 for the ratio");
}

// The densest unit component help meets: a routine a line, each with a
// topic, its "See also" and its example, as large as the reader takes.
std::string DensestUnit() {
    std::string text = "unit Dense;\ninterface\n";
    const std::string end = "implementation\nend.\n";
    for (int i = 0;; ++i) {
        const std::string line = "procedure P" + std::to_string(i) + ";\n";
        if (text.size() + line.size() + end.size() > unitparser::TSourceReader::MaxSourceSize)
            return text + end;
        text += line;
    }
}

// Seconds, topics and peak memory of component help at the reader's size
// limit: the limit is where this stays under 2 GB.
void BM_ComponentHelpAtTheSizeLimit(benchmark::State& state) {
    TComponentHelpCost cost;
    const std::string unit = DensestUnit();
    for (auto _ : state) {
        cost = ComponentHelp(unit);
        state.SetIterationTime(cost.seconds);
    }
    state.counters["unitMB"] = static_cast<double>(unit.size()) / (1024 * 1024);
    state.counters["MB"] = cost.megabytes;
    state.counters["topics"] = static_cast<double>(cost.topics);
}

} // namespace

BENCHMARK(BM_ParseLargeUnit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseGeneratedDeclarations)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_ComponentHelpLargeUnit)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ComponentHelpAtTheSizeLimit)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
