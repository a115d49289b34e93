// Text of a topic written in another code page than its page's: converted
// from its code page, with what the page's code page cannot hold written as
// character references, so that a browser reads it right whatever the
// project's locale.
#include "helpproject/writers/foreigntext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "helpproject/brindlewovenproject.h"
#include "helpproject/writers/htmlcheck_support.h"
#include "helpproject/writers/rtftohtml.h"

using namespace helpproject;

namespace {

// A Russian topic as Word writes one: the document in 1251, a Cyrillic font,
// a font that names no character set (so the document's), and a Western one.
const TStringList kRussianTopic = {
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
    "{\\f1\\froman Times;}{\\f2\\fswiss\\fcharset0 Verdana;}}",
    "\\pard\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 & {\\f1 \\'ec\\'e8\\'f0}, {\\f2 caf\\'e9}\\par",
    "}"};

// The page a writer makes of the topic, as HTML Help and web help head it.
std::string Page(const TBrindlewovenProject& project, const TBrindlewovenTopic& topic) {
    TStringList lines = {"<HTML><HEAD>", HtmlCharsetMeta(project), "</HEAD><BODY>"};
    RtfToHtml(project, topic, lines, true);
    lines.push_back("</BODY></HTML>");
    std::string page;
    for (const std::string& line : lines)
        page += line + "\r\n";
    return page;
}

TEST(ForeignText, ReadsRightUnderAnyLocale) {
    const struct {
        const char* locale;
        const char* charset;
        const char* bytes; // what the page holds of the text
    } cases[] = {
        // The project's locale is English: the Russian words as references.
        {"0x0409   English (U.S.)", "windows-1252",
         "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090; &amp; "},
        {"", "windows-1252", "&#1084;&#1080;&#1088;"},
        // A Russian project: the words in the page's own code page, and
        // the Western letter that 1251 lacks as a reference.
        {"0x0419   Russian", "windows-1251", "\xcf\xf0\xe8\xe2\xe5\xf2 &amp; "},
        {"0x0419   Russian", "windows-1251", "caf&#233;"},
    };
    for (const auto& c : cases) {
        TBrindlewovenProject project;
        project.LocaleID = c.locale;
        TBrindlewovenTopic& topic = *project.Topics().front();
        topic.SetText(kRussianTopic);
        const std::string page = Page(project, topic);
        SCOPED_TRACE(page);
        EXPECT_NE(page.find(std::string("CHARSET=") + c.charset), std::string::npos);
        EXPECT_NE(page.find(c.bytes), std::string::npos);
        // Read by its declared character set, the page holds the words.
        const std::string text = helpproject::testing::HtmlPageText(page);
        EXPECT_NE(text.find("Привет & мир, café"), std::string::npos) << text;
    }
}

// The pages of one session follow the project's locale as it changes: a
// topic converted for Russian pages is converted again for English ones.
TEST(ForeignText, PagesFollowALocaleChange) {
    TBrindlewovenProject project;
    TBrindlewovenTopic& topic = *project.Topics().front();
    topic.SetText(kRussianTopic);
    const struct {
        const char* locale;
        const char* bytes; // what the page holds of the text
    } exports[] = {
        {"0x0419   Russian", "\xcf\xf0\xe8\xe2\xe5\xf2 &amp; "},
        {"0x0409   English (U.S.)", "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090; &amp; "},
        {"", "&#1084;&#1080;&#1088;"},
        {"0x0419   Russian", "\xcf\xf0\xe8\xe2\xe5\xf2 &amp; "},
    };
    for (const auto& e : exports) {
        project.LocaleID = e.locale;
        const std::string page = Page(project, topic);
        SCOPED_TRACE(page);
        EXPECT_NE(page.find(e.bytes), std::string::npos);
        const std::string text = helpproject::testing::HtmlPageText(page);
        EXPECT_NE(text.find("Привет & мир, café"), std::string::npos) << text;
    }
}

TEST(ForeignText, CodePagesOfFonts) {
    // A document in 1251 whose font "Western" declares ANSI and "Plain"
    // nothing.
    const std::vector<std::string> ansiFaces = {"Western"};
    const TForeignText russianDocument(1251, ansiFaces, 1252);
    const TForeignText noHeader(std::nullopt, {}, 1252);
    auto format = [](const char* face, int charset) {
        rtf::CharFormat f;
        f.face = face;
        f.charset = charset;
        return f;
    };
    const struct {
        rtf::CharFormat format;
        int inDocument; // under the header above
        int alone;      // with no header
    } cases[] = {
        {format("Plain", 0), 1251, 0}, // no character set: the document's
        {format("Western", 0), 0, 0},  // ANSI: the page's own 1252
        {format("Other", 1), 1251, 0}, // the default set: the document's
        {format("Cyrillic", 204), 1251, 1251},
        {format("Greek", 161), 1253, 1253},
        {format("Japanese", 128), 932, 932},
        {format("Symbol", 2), 0, 0}, // no code page: glyphs as they are
        {format("Terminal", 255), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(russianDocument.CodePageOf(c.format), c.inDocument) << c.format.face;
        EXPECT_EQ(noHeader.CodePageOf(c.format), c.alone) << c.format.face;
    }
    // A Russian page holds Russian text as it is.
    EXPECT_EQ(TForeignText(1251, ansiFaces, 1251).CodePageOf(format("Cyrillic", 204)), 0);
}

// Read from a document, the code pages are those of its own header; a
// document with nothing foreign to the page answers 0 for every format.
TEST(ForeignText, CodePagesOfADocument) {
    const struct {
        const char* rtf;
        int page;
        std::vector<int> codePages; // of the runs of the first paragraph
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 A;}{\\f1 B;}{\\f2\\fcharset0 C;}}"
         "\\f0 a{\\f1 b}{\\f2 c}}",
         1252,
         {1251, 1251, 0}},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 A;}{\\f1 B;}{\\f2\\fcharset0 C;}}"
         "\\f0 a{\\f1 b}{\\f2 c}}",
         1251,
         {0, 0, 1252}},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset161 B;}}\\f0 a{\\f1 b}}",
         1252,
         {0, 1253}},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1 B;}}\\f0 a{\\f1 b}}",
         1252,
         {0, 0}},
        // A page's code page that cannot be converted to takes text as it is.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 A;}}\\f0 a}", 12345, {0}},
    };
    for (const auto& c : cases) {
        const rtf::RtfDocument document = rtf::RtfDocument::Parse(c.rtf);
        const TForeignText text(document, c.page);
        const rtf::Paragraph& paragraph = document.Paragraphs().front();
        std::vector<int> codePages;
        for (const rtf::Run& run : paragraph.runs)
            codePages.push_back(text.CodePageOf(document.FormatOf(run)));
        EXPECT_EQ(codePages, c.codePages) << c.rtf << " " << c.page;
    }
}

TEST(ForeignText, DoubleByteCharactersAndUndefinedBytes) {
    const TForeignText text(std::nullopt, {}, 1252);
    const struct {
        int codePage;
        std::string bytes;
        std::string out;
        std::size_t taken;
    } cases[] = {
        {932, "\x82\xa0x", "&#12354;", 2}, // hiragana a
        {932, "\x82", "&#65533;", 1},      // a lead byte cut off
        {1251, "\x98", "&#65533;", 1},     // undefined in 1251
        {1253, "\xe1", "&#945;", 1},       // alpha
        {1250, "\xe9", "\xe9", 1},         // é is in 1252 too: as it is
        {1251, "\x85", "\x85", 1},         // the ellipsis, at home in both
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(text.Append(out, c.bytes, c.codePage), c.taken) << c.codePage;
        EXPECT_EQ(out, c.out) << c.codePage;
    }
}

} // namespace
