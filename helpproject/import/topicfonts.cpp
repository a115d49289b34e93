#include "helpproject/import/topicfonts.h"

#include "components/rtf/rtftokenizer.h"
#include "helpproject/import/importedpage.h"

namespace helpproject {

bool IsFontNumberWord(const rtf::Token& t) {
    // The words the RTF engine renumbers when it merges font tables.
    return t.kind == rtf::TokenKind::ControlWord && t.hasParam && rtf::IsFontWord(t.name);
}

namespace {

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
        if (!IsFontNumberWord(token))
            continue;
        const std::size_t at = token.Offset(sheet);
        styleWords_.push_back(
            {sheet.substr(copied, at - copied), token.name, token.param, token.raw.back() == ' '});
        copied = at + token.raw.size();
    }
    styleTail_ = sheet.substr(copied);
    if (!Renumbers())
        fileHeader_ = ImportedTopicHeader(header_) + "\r\n";
}

TTopicFonts::TUsed TTopicFonts::Start() const {
    TUsed used;
    if (!Renumbers())
        return used;
    used.newNumber_.assign(header_.fonts.size(), -1);
    used.newNumber_[defaultIndex_] = 0;
    used.indexes_.push_back(defaultIndex_);
    return used;
}

int TTopicFonts::Renumber(TUsed& used, int number) const {
    const auto found = byNumber_.find(number);
    const std::size_t index = found == byNumber_.end() ? defaultIndex_ : found->second;
    int& newNumber = used.newNumber_[index];
    if (newNumber < 0) {
        newNumber = static_cast<int>(used.indexes_.size());
        used.indexes_.push_back(index);
    }
    return newNumber;
}

std::function<int(int)> TTopicFonts::Renumberer(TUsed& used) const {
    if (!Renumbers())
        return {};
    return [this, &used](int number) { return Renumber(used, number); };
}

std::string TTopicFonts::TopicText(const TUsed& used, std::string_view body) const {
    if (!Renumbers())
        return fileHeader_ + std::string(body);
    std::string text = "{\\rtf1\\ansi";
    if (header_.codePage)
        text += "\\ansicpg" + std::to_string(*header_.codePage);
    text += "\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < used.indexes_.size(); ++i)
        text += RenumberedEntry(header_.fonts[used.indexes_[i]], static_cast<int>(i));
    text += '}';
    text += header_.colorTableRaw;
    // The styles keep the fonts the text uses; others become the default.
    for (const TStyleFontWord& word : styleWords_) {
        text += word.Before;
        const auto found = byNumber_.find(word.Number);
        const int number = found == byNumber_.end() || used.newNumber_[found->second] < 0
                               ? 0
                               : used.newNumber_[found->second];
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
    topic += body;
    return topic;
}

} // namespace helpproject
