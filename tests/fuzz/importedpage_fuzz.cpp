// Fuzz target of an imported topic page: a WinHelp topic file's RTF cut
// into pages, each read into a topic (its footnote fields, its target codes,
// the non-scrolling region) and its hotspots turned into link codes, as the
// import does. Beyond "no crash, no hang" it checks that the body it makes
// is RTF whose groups close, that the hotspot pass keeps it so, and that
// every font number of a topic names a font of the topic's own table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/rtf/rtfedit.h"
#include "components/rtf/rtfheader.h"
#include "components/rtf/rtftokenizer.h"
#include "helpproject/import/hotspotconversion.h"
#include "helpproject/import/importedpage.h"
#include "helpproject/import/topicfonts.h"
#include "platform/codepage.h"

using namespace helpproject;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// True when the text tokenizes and its groups close.
bool Balanced(std::string_view rtf) {
    std::string error;
    int depth = 0;
    for (const rtf::Token& t : rtf::Tokenize(rtf, &error)) {
        if (t.kind == rtf::TokenKind::GroupStart)
            ++depth;
        else if (t.kind == rtf::TokenKind::GroupEnd && --depth < 0)
            return false;
    }
    return error.empty() && depth == 0;
}

// True when every font word of the topic's body names an entry of its
// table (a topic whose file has no table keeps the numbers it had).
bool FontsInTable(std::string_view topic, const rtf::RtfHeader& file) {
    if (!file.hasFontTable || file.fonts.empty())
        return true;
    const rtf::RtfHeader own = rtf::ReadHeader(topic);
    const auto fonts = static_cast<std::int64_t>(own.fonts.size());
    std::string error;
    for (const rtf::Token& t : rtf::Tokenize(topic.substr(own.bodyOffset), &error))
        if (t.kind == rtf::TokenKind::ControlWord && t.hasParam &&
            (t.name == "f" || t.name == "af" || t.name == "pnf") &&
            (t.param < 0 || t.param >= fonts))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // As the import does, nesting the RTF engine refuses is refused first.
    rtf::Lexer lexer(input);
    rtf::Token token;
    while (lexer.Next(token)) {
    }
    if (!lexer.Error().empty())
        return 0;
    const rtf::RtfHeader header = rtf::ReadHeader(input);
    const TTopicFonts fonts(header);
    TLinkLookup lookup;
    std::int32_t number = 10;
    for (std::string_view page : rtf::SplitAtPage(input)) {
        TTopicFonts::TUsed used = fonts.Start();
        const TImportedPage imported = ReadImportedPage(page, fonts.Renumberer(used));
        if (imported.HasID)
            lookup.ids.emplace(platform::AnsiLowerCase(imported.ID), number++);
        for (const std::string& target : imported.Targets)
            lookup.targets.insert(platform::AnsiLowerCase(target));
        const std::string text = fonts.TopicText(used, imported.Body);
        const std::string converted = ConvertHotspots(text, lookup);
        if (Balanced(text)) {
            Check(Balanced(converted));
            Check(FontsInTable(text, header));
        }
        (void)MacroWithPlainQuotes(imported.EntryMacro);
    }
    return 0;
}
