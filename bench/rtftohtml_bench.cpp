// RtfToHtml over a generated set of 2,000 topics (about 19 MB of RTF), in
// both forms, with the caches emptied before each pass so every topic is
// really converted; and over the same topics headed as a word processor
// heads them (a code page, fonts that declare their character sets, a long
// style sheet) and switching fonts, in paragraph form.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "helpproject/brindlewovenproject.h"
#include "helpproject/writers/rtftohtml.h"

namespace {

using helpproject::TBrindlewovenTopic;
using helpproject::TStringList;

struct TopicSet {
    std::vector<std::unique_ptr<TBrindlewovenTopic>> topics;
    size_t bytes = 0;
};

// A word processor's header: every font with its character set, and a
// style sheet that is often longer than the topic's text.
std::string WordProcessorHeader() {
    std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int f = 0; f < 24; ++f)
        header += "{\\f" + std::to_string(f) + "\\fswiss\\fcharset0\\fprq2 Face " +
                  std::to_string(f) + ";}";
    header += "}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}{\\stylesheet";
    for (int s = 0; s < 80; ++s)
        header += "{\\s" + std::to_string(s) +
                  "\\ql \\li0\\ri0\\sb120\\sa60\\widctlpar\\aspalpha\\aspnum\\faauto"
                  "\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af" +
                  std::to_string(s % 24) + "\\afs20\\alang1025 \\ltrch\\fcs0 \\f" +
                  std::to_string(s % 24) +
                  "\\fs20\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 "
                  "\\sbasedon0 \\snext0 \\sqformat Style " +
                  std::to_string(s) + ";}";
    header += "}";
    return header;
}

// `wordProcessor`: headed by WordProcessorHeader, each paragraph in
// three fonts.
TopicSet MakeTopics(bool wordProcessor) {
    TopicSet s;
    const std::string header =
        wordProcessor
            ? WordProcessorHeader()
            : "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
              "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}";
    for (int t = 0; t < 2000; ++t) {
        TStringList lines = {header,
                             "\\pard\\f0\\fs28\\b Topic " + std::to_string(t) + "\\b0\\fs20\\par"};
        for (int p = 0; p < 60; ++p) {
            std::string line = p % 7 == 3 ? "\\pard\\li360\\fi-360\\tx360 " : "\\pard ";
            line += "Some text of paragraph " + std::to_string(p) +
                    " with {\\b bold}, {\\i italic} and \\cf2\\uldb a jump\\ulnone\\cf0"
                    "\\{linkID=" +
                    std::to_string(t * 10 + p) + "\\} plus a tab\\tab and  two blanks & <angles>.";
            if (wordProcessor)
                line += " {\\f" + std::to_string(p % 24) + " Other} {\\f1 faces}.";
            lines.push_back(line + "\\par");
        }
        lines.push_back("}");
        auto topic = std::make_unique<TBrindlewovenTopic>(t + 1, "t");
        for (const auto& l : lines)
            s.bytes += l.size() + 2;
        topic->SetText(lines);
        s.topics.push_back(std::move(topic));
    }
    return s;
}

const TopicSet& Topics(bool wordProcessor) {
    static const TopicSet plain = MakeTopics(false);
    if (!wordProcessor)
        return plain;
    static const TopicSet headed = MakeTopics(true);
    return headed;
}

void Run(benchmark::State& state, bool paragraphForm, bool wordProcessor = false) {
    const TopicSet& set = Topics(wordProcessor);
    helpproject::TBrindlewovenProject project;
    for (auto _ : state) {
        // One page per topic, as the writers do.
        for (const auto& topic : set.topics) {
            TStringList page;
            topic->ClearHtmlCaches();
            helpproject::RtfToHtml(project, *topic, page, paragraphForm);
            benchmark::DoNotOptimize(page.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(set.bytes));
}

void BM_RtfToHtmlParagraphs(benchmark::State& state) {
    Run(state, true);
}
void BM_RtfToHtmlLineBreaks(benchmark::State& state) {
    Run(state, false);
}

void BM_RtfToHtmlWordProcessorTopics(benchmark::State& state) {
    Run(state, true, true);
}

BENCHMARK(BM_RtfToHtmlParagraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfToHtmlLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfToHtmlWordProcessorTopics)->Unit(benchmark::kMillisecond);

} // namespace
