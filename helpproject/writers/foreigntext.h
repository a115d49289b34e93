#pragma once
// Text of a topic written in another code page than its HTML page's: a
// font of another character set ("\fcharset204" is Windows-1251), or a
// document whose "\ansicpg" names another code page for the fonts that
// name none. Such text is converted from its code page; what the page's
// code page cannot hold is written as a numeric character reference
// ("&#1055;"), which every browser and the HTML Help viewer read right
// whatever the page's character set.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/rtf/rtfdocument.h"
#include "components/rtf/rtfformat.h"

namespace helpproject {

class TBrindlewovenProject;

// The ANSI code page of the project's HTML pages: that of its locale, else
// the program's own Windows-1252.
int HtmlPageCodePage(const TBrindlewovenProject& project);

class TForeignText {
public:
    // `documentCodePage`: the document's "\ansicpg" (none: Windows-1252);
    // `ansiFaces`: the faces of its fonts that declare ANSI themselves (see
    // RtfDocument::AnsiFaces). CodePageOf takes any format.
    TForeignText(std::optional<int> documentCodePage, const std::vector<std::string>& ansiFaces,
                 int pageCodePage);
    // The text of a document, by its "\ansicpg" and fonts as read.
    // CodePageOf takes the document's own formats only: when none of them
    // is of another code page than the page's, it answers 0 at once.
    TForeignText(const rtf::RtfDocument& document, int pageCodePage);

    // The code page of text in `format` when it is another than the page's
    // and both can be converted; 0 when the text goes into the page as it is.
    int CodePageOf(const rtf::CharFormat& format) const {
        if (!anyForeign_)
            return 0;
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
    // CodePageOf without its shortcuts.
    int FindCodePage(const rtf::CharFormat& format) const;

    int pageCodePage_;
    int documentCodePage_;
    // The faces that declare ANSI themselves, kept only for a document whose
    // own code page is another than Windows-1252: in one that is, a font
    // that declares nothing is Windows-1252 too.
    std::vector<std::string> westernFaces_;
    // Whether any text can be of another code page than the page's; never
    // when the page's code page cannot be converted to.
    bool anyForeign_;
    mutable const rtf::CharFormat* lastFormat_ = nullptr;
    mutable int lastCodePage_ = 0;
};

} // namespace helpproject
