#include "helpproject/import/topicfonts.h"

#include "components/rtf/rtftokenizer.h"
#include "helpproject/import/importedpage.h"

namespace helpproject {

namespace {

// The control words whose parameter is a font number.
bool IsFontWord(const rtf::Token& t) {
    return t.kind == rtf::TokenKind::ControlWord && t.hasParam &&
           (t.name == "f" || t.name == "af" || t.name == "pnf" || t.name == "deff");
}

// A font-table entry under another number: as written, with the number of
// its "\f" word replaced, or as the engine writes an entry when the text
// does not start with that word.
std::string RenumberedEntry(const rtf::FontEntry& font, int number) {
    const std::string_view raw = font.raw;
    const bool braced = !raw.empty() && raw.front() == '{';
    std::size_t i = braced ? 1 : 0;
    if (raw.substr(i, 2) != "\\f")
        return font.ToRtf(number);
    i += 2;
    if (i < raw.size() && raw[i] == '-')
        ++i;
    const std::size_t digits = i;
    while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
        ++i;
    if (i == digits)
        return font.ToRtf(number);
    std::string entry = braced ? "{" : "{\\f";
    if (braced)
        entry += "\\f";
    entry += std::to_string(number);
    entry += raw.substr(i);
    if (!braced)
        entry += '}';
    return entry;
}

} // namespace

TTopicFonts::TTopicFonts(const rtf::RtfHeader& header) : header_(header) {
    for (std::size_t i = 0; i < header_.fonts.size(); ++i)
        byNumber_.try_emplace(header_.fonts[i].number, i);
    // A default font the table lacks is its first one, as readers take it.
    if (const auto found = byNumber_.find(header_.defaultFont.value_or(0));
        found != byNumber_.end())
        defaultIndex_ = found->second;
    const std::string_view sheet = header_.stylesheet;
    rtf::Lexer lexer(sheet);
    rtf::Token token;
    std::size_t copied = 0;
    while (lexer.Next(token)) {
        if (!IsFontWord(token))
            continue;
        const std::size_t at = token.Offset(sheet);
        styleWords_.push_back(
            {sheet.substr(copied, at - copied), token.name, token.param, token.raw.back() == ' '});
        copied = at + token.raw.size();
    }
    styleTail_ = sheet.substr(copied);
}

std::string TTopicFonts::TopicText(std::string_view body) const {
    if (!header_.hasFontTable || header_.fonts.empty())
        return ImportedTopicHeader(header_) + "\r\n" + std::string(body);
    // The new number of each font of the file's table, -1 while unused.
    std::vector<int> newNumber(header_.fonts.size(), -1);
    std::vector<std::size_t> used = {defaultIndex_};
    newNumber[defaultIndex_] = 0;
    auto renumber = [&](int number) {
        const auto found = byNumber_.find(number);
        const std::size_t index = found == byNumber_.end() ? defaultIndex_ : found->second;
        if (newNumber[index] < 0) {
            newNumber[index] = static_cast<int>(used.size());
            used.push_back(index);
        }
        return newNumber[index];
    };
    rtf::TokenWriter out;
    out.Result().reserve(body.size());
    rtf::Lexer lexer(body);
    rtf::Token token;
    std::size_t done = 0;
    while (lexer.Next(token)) {
        if (IsFontWord(token))
            out.ControlWordLike(token, renumber(token.param));
        else
            out.Raw(token);
        done = token.Offset(body) + token.raw.size();
    }
    // Nesting too deep for the lexer: the rest as it stands.
    out.Raw(body.substr(done));

    std::string text = "{\\rtf1\\ansi";
    if (header_.codePage)
        text += "\\ansicpg" + std::to_string(*header_.codePage);
    text += "\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < used.size(); ++i)
        text += RenumberedEntry(header_.fonts[used[i]], static_cast<int>(i));
    text += '}';
    text += header_.colorTableRaw;
    // The styles keep the fonts the text uses; others become the default.
    for (const TStyleFontWord& word : styleWords_) {
        text += word.Before;
        const auto found = byNumber_.find(word.Number);
        const int number =
            found == byNumber_.end() || newNumber[found->second] < 0 ? 0 : newNumber[found->second];
        text += '\\';
        text += word.Name;
        text += std::to_string(number);
        if (word.Blank)
            text += ' ';
    }
    text += styleTail_;
    // Tables written over several lines become one line each.
    std::string topic = rtf::StripLineBreaks(text);
    topic += "\r\n";
    topic += out.Result();
    return topic;
}

} // namespace helpproject
