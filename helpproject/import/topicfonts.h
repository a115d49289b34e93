#pragma once
// The font table of an imported topic. A topic file written by a word
// processor declares every font of the machine it was written on (hundreds,
// as a rule); each imported topic keeps only the fonts its own text uses, so
// that the project stays in proportion to its source and the WinHelp writer,
// which takes at most 256 fonts a topic, can write it again.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "components/rtf/rtfheader.h"
#include "components/rtf/rtftokenizer.h"

namespace helpproject {

// Whether the token is a control word whose parameter is a font number
// ("\f", "\af", "\pnf", "\deff").
bool IsFontNumberWord(const rtf::Token& token);

class TTopicFonts {
public:
    // The header of the topic file the topics come from.
    explicit TTopicFonts(const rtf::RtfHeader& header);

    // The fonts of one topic, in the order its text names them first.
    class TUsed {
        friend class TTopicFonts;
        std::vector<int> newNumber_;       // by index of the file's fonts, -1 unused
        std::vector<std::size_t> indexes_; // of the file's fonts, by new number
    };
    // A topic that names no font yet: only the default font, as number 0.
    TUsed Start() const;
    // Whether the file's fonts are renumbered at all: a file without a font
    // table keeps the numbers of its text as they are.
    bool Renumbers() const { return header_.hasFontTable && !header_.fonts.empty(); }
    // The topic's number of the file's font `number`; a number the file's
    // table lacks stands for the default font, as it does for a reader of
    // the file.
    int Renumber(TUsed& used, int number) const;
    // Renumber for `used`, as the page reader takes it; empty when the
    // file's fonts are not renumbered.
    std::function<int(int)> Renumberer(TUsed& used) const;

    // An imported topic's RTF: a header line that starts the document, with
    // the file's code page, a font table of the fonts `used` (the default
    // font first), the file's colour table and style sheet; then a line
    // break and `body`, whose font numbers are the topic's. Without
    // renumbering, the file's header as ImportedTopicHeader makes it.
    std::string TopicText(const TUsed& used, std::string_view body) const;

private:
    const rtf::RtfHeader& header_;
    std::map<int, std::size_t> byNumber_; // font number -> index in header_.fonts
    std::size_t defaultIndex_ = 0;        // of the default font in header_.fonts
    // The style sheet cut at its font words: each word with the text
    // before it, and the text after the last.
    struct TStyleFontWord {
        std::string_view Before;
        std::string_view Name; // "f", "af", ...
        int Number = 0;
        bool Blank = false; // a blank ended the word
    };
    std::vector<TStyleFontWord> styleWords_;
    std::string_view styleTail_;
    // Without renumbering: the file's header as every topic starts, with
    // its line break.
    std::string fileHeader_;
};

} // namespace helpproject
