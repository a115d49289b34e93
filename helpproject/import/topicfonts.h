#pragma once
// The font table of an imported topic. A topic file written by a word
// processor declares every font of the machine it was written on (hundreds,
// as a rule); each imported topic keeps only the fonts its own text uses, so
// that the project stays in proportion to its source and the WinHelp writer,
// which takes at most 256 fonts a topic, can write it again.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "components/rtf/rtfheader.h"

namespace helpproject {

class TTopicFonts {
public:
    // The header of the topic file the topics come from.
    explicit TTopicFonts(const rtf::RtfHeader& header);

    // An imported topic's RTF: a header line that starts the document, with
    // the file's code page, a font table of the default font (as number 0)
    // and then each font `body` names, in the order it names them first, the
    // file's colour table and style sheet; then a line break and the body with
    // its font numbers (of "\f", "\af", "\pnf", "\deff") renumbered to match.
    // A number the file's table lacks stands for the default font, as it
    // does for a reader of the file. A file without a font table keeps the
    // numbers of the body as they are, under a table of Arial alone.
    std::string TopicText(std::string_view body) const;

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
};

} // namespace helpproject
