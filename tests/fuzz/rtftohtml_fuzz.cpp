// Feeds arbitrary text as a topic's RTF through the HTML conversion every
// HTML export runs: the page in paragraph and line-break form, the target
// codes and picture names of the first pass, then the second pass (links,
// buttons, pictures, the empty FONT tags and the popup script). Text the RTF
// engine refuses ends in its error; nothing else may happen, and the cache
// must give back what the conversion gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/rtf/rtferror.h"
#include "helpproject/brindlewovenproject.h"
#include "helpproject/buildselection.h"
#include "helpproject/writers/markuphtml.h"
#include "helpproject/writers/rtftohtml.h"

using namespace helpproject;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Topics for the codes to name: 10 with an ID of its own, 20 with a
// window; the fuzzed text goes into 30.
TBrindlewovenProject& Project() {
    static TBrindlewovenProject* project = [] {
        auto* p = new TBrindlewovenProject;
        p->ClearTopics();
        TBrindlewovenTopic* intro = p->AddTopic(10, "Intro");
        intro->TopicID = "intro";
        p->AddTopic(20, "Details")->Window = "main";
        p->AddTopic(30, "Fuzzed");
        p->HtmlFontSubstitutes = {"Arial=Verdana"};
        return p;
    }();
    return *project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the options; the rest is the topic's text, one
    // line per line.
    const std::uint8_t options = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TBrindlewovenProject& project = Project();
    project.HtmlScaleFontSizes = (options & 1) != 0;
    project.HtmlPopupsAsLinks = (options & 2) != 0;
    const bool htmlHelpForm = (options & 4) != 0;
    TBrindlewovenTopic& topic = *project.TopicByNumber(30);
    TStringList lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    topic.SetText(lines);

    THtmlPageNames pages;
    pages.Build(project, TBuildSelection::All(project));
    for (bool paragraphForm : {true, false}) {
        TStringList page;
        try {
            RtfToHtml(project, topic, page, paragraphForm);
        } catch (const rtf::ERtfError&) {
            return 0; // nested deeper than the engine reads: refused, as an export says
        }
        // The second time comes from the cache, the same.
        TStringList again;
        RtfToHtml(project, topic, again, paragraphForm);
        Check(again == page);

        std::string html = JoinHtmlLines(page);
        TStringList targets = {"intro=intro.htm", "bw20=bw20.htm"};
        ConvertTargetCodes(project, html, pages.NameOf(30), &targets);
        TStringList names;
        CollectHtmlPictureNames(html, names);
        TStringList pictures;
        for (const std::string& name : names)
            pictures.push_back(name + "=<IMG SRC=\"" + name + ".gif\">");
        TStringList broken;
        const TStringList result =
            ConvertPageLinksAndPictures(project, broken, topic, html, pages, targets, pictures,
                                        !project.HtmlPopupsAsLinks, htmlHelpForm);
        Check(html.empty());
        (void)result;
    }
    return 0;
}
