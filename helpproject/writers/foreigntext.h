#pragma once
// Text of a topic written in another code page than its HTML page's: a
// font of another character set ("\fcharset204" is Windows-1251), or a
// document whose "\ansicpg" names another code page for the fonts that
// name none. Such text is converted from its code page; what the page's
// code page cannot hold is written as a numeric character reference
// ("&#1055;"), which every browser and the HTML Help viewer read right
// whatever the page's character set.
#include <string>
#include <string_view>
#include <vector>

#include "components/rtf/rtfformat.h"
#include "components/rtf/rtfheader.h"

namespace helpproject {

class TBrindlewovenProject;

// The ANSI code page of the project's HTML pages: that of its locale, else
// the program's own Windows-1252.
int HtmlPageCodePage(const TBrindlewovenProject& project);

class TForeignText {
public:
    // `header`: the topic's header (its fonts and "\ansicpg"), or nullptr
    // when only the formats' character sets are known.
    TForeignText(const rtf::RtfHeader* header, int pageCodePage);

    // The code page of text in `format` when it is another than the page's
    // and both can be converted; 0 when the text goes into the page as it is.
    int CodePageOf(const rtf::CharFormat& format) const {
        // Characters of one run share their format: looked up once a run.
        if (&format != lastFormat_) {
            lastFormat_ = &format;
            lastCodePage_ = FindCodePage(format);
        }
        return lastCodePage_;
    }

    // Appends the character that `bytes` (text of `codePage`) starts with
    // as the page's code page holds it, or as a character reference; returns
    // how many bytes it took (2 for a double-byte character, else 1).
    std::size_t Append(std::string& out, std::string_view bytes, int codePage) const;

private:
    int FindCodePage(const rtf::CharFormat& format) const;

    int pageCodePage_;
    int documentCodePage_;
    // The faces the header gives a character set of 0 (ANSI, that is
    // Windows-1252) itself, not by leaving it out.
    std::vector<std::string> westernFaces_;
    bool pageConverted_;
    mutable const rtf::CharFormat* lastFormat_ = nullptr;
    mutable int lastCodePage_ = 0;
};

} // namespace helpproject
