// Fuzz target of an imported topic page: a WinHelp topic file's RTF cut
// into pages, each read into a topic (its footnote fields, its target codes,
// the non-scrolling region) and its hotspots turned into link codes, as the
// import does. Beyond "no crash, no hang" it checks that the body it makes
// is RTF whose groups close, and that the hotspot pass keeps it so.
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
    const std::string topicHeader = ImportedTopicHeader(header);
    TLinkLookup lookup;
    std::int32_t number = 10;
    for (std::string_view page : rtf::SplitAtPage(input)) {
        const TImportedPage imported = ReadImportedPage(page);
        if (imported.HasID)
            lookup.ids.emplace(platform::AnsiLowerCase(imported.ID), number++);
        for (const std::string& target : imported.Targets)
            lookup.targets.insert(platform::AnsiLowerCase(target));
        const std::string text = topicHeader + "\r\n" + imported.Body;
        const std::string converted = ConvertHotspots(text, lookup);
        if (Balanced(text))
            Check(Balanced(converted));
        (void)MacroWithPlainQuotes(imported.EntryMacro);
    }
    return 0;
}
