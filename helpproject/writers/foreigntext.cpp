#include "helpproject/writers/foreigntext.h"

#include <algorithm>
#include <cstdint>

#include "helpproject/brindlewovenproject.h"
#include "helpproject/helputils.h"
#include "platform/ansicodepages.h"
#include "platform/locale.h"
#include "platform/textutil.h"

namespace helpproject {

namespace {

// The program keeps its text in Windows-1252: the code page of a project
// whose locale names none, and of text that names none.
constexpr int kProgramCodePage = 1252;
// "\fcharset1": the system's default character set, which the document's
// own code page stands for.
constexpr int kDefaultCharset = 1;

} // namespace

int HtmlPageCodePage(const TBrindlewovenProject& project) {
    const std::string locale = TrimText(project.LocaleID);
    // A code of more than eight digits counts by its first eight.
    const std::optional<std::uint32_t> lcid =
        platform::ParseHex32(LocaleCodeDigits(locale).substr(0, 8));
    const int codePage = lcid ? platform::AnsiCodePageForLocale(*lcid) : 0;
    return codePage > 0 ? codePage : kProgramCodePage;
}

TForeignText::TForeignText(std::optional<int> documentCodePage,
                           const std::vector<std::string>& ansiFaces, int pageCodePage)
    : pageCodePage_(pageCodePage), documentCodePage_(kProgramCodePage),
      anyForeign_(platform::KnowsAnsiCodePage(pageCodePage)) {
    if (documentCodePage && platform::KnowsAnsiCodePage(*documentCodePage))
        documentCodePage_ = *documentCodePage;
    if (documentCodePage_ != kProgramCodePage)
        westernFaces_ = ansiFaces;
}

TForeignText::TForeignText(const rtf::RtfDocument& document, int pageCodePage)
    : TForeignText(document.CodePage(), document.AnsiFaces(), pageCodePage) {
    if (!anyForeign_)
        return;
    anyForeign_ = false;
    for (std::size_t i = 0; i < document.FormatCount() && !anyForeign_; ++i)
        anyForeign_ = FindCodePage(document.Format(static_cast<std::uint32_t>(i))) != 0;
}

int TForeignText::FindCodePage(const rtf::CharFormat& format) const {
    int codePage = documentCodePage_;
    if (format.charset == 0) {
        // A font that says ANSI is Windows-1252; one that says nothing is
        // in the document's code page.
        if (!westernFaces_.empty() && std::find(westernFaces_.begin(), westernFaces_.end(),
                                                format.face) != westernFaces_.end())
            codePage = kProgramCodePage;
    } else if (format.charset != kDefaultCharset) {
        // Symbol, OEM and Macintosh fonts hold no text of a code page.
        const std::optional<int> own = platform::AnsiCodePageForCharset(format.charset);
        if (!own)
            return 0;
        codePage = *own;
    }
    if (codePage == pageCodePage_ || !platform::KnowsAnsiCodePage(codePage))
        return 0;
    return codePage;
}

std::size_t TForeignText::Append(std::string& out, std::string_view bytes, int codePage) const {
    const platform::TDecodedChar decoded = platform::DecodeAnsiChar(codePage, bytes);
    if (const std::optional<std::string> own =
            platform::EncodeAnsiChar(pageCodePage_, decoded.CodePoint);
        own && decoded.CodePoint >= 0x80)
        out += *own;
    else
        out += "&#" + std::to_string(static_cast<std::uint32_t>(decoded.CodePoint)) + ";";
    return std::max<std::size_t>(decoded.Length, 1);
}

} // namespace helpproject
