#include "helpproject/writers/embeddedpictures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "components/rtf/rtftokenizer.h"
#include "helpproject/helputils.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/textutil.h"

namespace helpproject {

namespace {

// The marker: "\x01" "bwpicture:" kind ":" width ":" height ":" hex "\x01",
// where the kind is "png", "jpg" or, for a picture that is not shown, the
// name of its format. The control character never stands in converted text:
// it is the RTF engine's placeholder of an object, which the conversion
// skips.
constexpr char kMarkerEnd = '\x01';
constexpr std::string_view kMarkerStart = "\x01"
                                          "bwpicture:";

// Twips in a pixel of a 96-dpi screen.
constexpr std::int64_t kTwipsPerPixel = 15;
// The largest side a picture is shown at, in pixels.
constexpr std::int64_t kMaxPixels = 32767;

// One "\pict" group of the object.
struct TPict {
    std::string Kind;                           // "png", "jpg", or the format's name
    std::int64_t Width = 0, Height = 0;         // "\picw", "\pich"
    std::int64_t GoalWidth = 0, GoalHeight = 0; // "\picwgoal", "\pichgoal" (twips)
    std::int64_t ScaleX = 100, ScaleY = 100;    // "\picscalex", "\picscaley" (percent)
    std::string Data;
    int PendingDigit = -1; // the first hex digit of a byte still to come

    bool Shown() const { return Kind == "png" || Kind == "jpg"; }

    void AddHex(std::string_view text) {
        for (char c : text) {
            const int digit = platform::HexDigitValue(c);
            if (digit < 0)
                continue;
            if (PendingDigit < 0) {
                PendingDigit = digit;
            } else {
                Data += static_cast<char>(PendingDigit << 4 | digit);
                PendingDigit = -1;
            }
        }
    }

    void TakeWord(const rtf::Token& t) {
        static constexpr struct {
            std::string_view word;
            std::string_view kind;
        } kFormats[] = {{"pngblip", "png"},
                        {"jpegblip", "jpg"},
                        {"emfblip", "enhanced metafile"},
                        {"wmetafile", "Windows metafile"},
                        {"pmmetafile", "OS/2 metafile"},
                        {"macpict", "Macintosh picture"},
                        {"dibitmap", "device-independent bitmap"},
                        {"wbitmap", "device-dependent bitmap"}};
        for (const auto& format : kFormats)
            if (t.name == format.word)
                Kind = format.kind;
        const std::int64_t value = t.hasParam ? t.param : 0;
        if (t.name == "picw")
            Width = value;
        else if (t.name == "pich")
            Height = value;
        else if (t.name == "picwgoal")
            GoalWidth = value;
        else if (t.name == "pichgoal")
            GoalHeight = value;
        else if (t.name == "picscalex" && value > 0)
            ScaleX = value;
        else if (t.name == "picscaley" && value > 0)
            ScaleY = value;
    }

    // Data that is not what its format word says is not shown either.
    void CheckData() {
        if (Kind == "png" && Data.rfind("\x89PNG\r\n\x1A\n", 0) != 0)
            Kind = "damaged PNG picture";
        else if (Kind == "jpg" && Data.rfind("\xFF\xD8\xFF", 0) != 0)
            Kind = "damaged JPEG picture";
    }

    // The size it is shown at, in pixels: the intended size in twips, else
    // (a PNG or JPEG) its own pixels; each scaled. 0 when not known.
    static std::int64_t Pixels(std::int64_t goal, std::int64_t own, std::int64_t scale) {
        const std::int64_t pixels = goal > 0
                                        ? (goal * scale / 100 + kTwipsPerPixel / 2) / kTwipsPerPixel
                                        : (own > 0 ? own * scale / 100 : 0);
        return std::clamp<std::int64_t>(pixels, 0, kMaxPixels);
    }
    std::int64_t ShownWidth() const { return Pixels(GoalWidth, Width, ScaleX); }
    std::int64_t ShownHeight() const { return Pixels(GoalHeight, Height, ScaleY); }
};

// Every "\pict" group of the object, in order. Groups inside a picture
// ("{\*\picprop ...}", "{\*\blipuid ...}") hold no picture data.
std::vector<TPict> PictGroups(std::string_view objectRtf) {
    std::vector<TPict> picts;
    rtf::Lexer lexer(objectRtf);
    rtf::Token token;
    bool groupStarted = false;
    int pictDepth = 0; // the lexer's depth inside the picture being read, 0 outside one
    while (lexer.Next(token)) {
        const bool started = groupStarted;
        groupStarted = token.kind == rtf::TokenKind::GroupStart;
        if (pictDepth > 0 && lexer.Depth() < pictDepth) {
            picts.back().CheckData();
            pictDepth = 0;
        }
        if (pictDepth == 0) {
            if (started && token.Is("pict")) {
                picts.emplace_back();
                pictDepth = lexer.Depth();
            }
            continue;
        }
        if (lexer.Depth() != pictDepth || token.kind == rtf::TokenKind::GroupStart)
            continue;
        TPict& pict = picts.back();
        if (token.kind == rtf::TokenKind::ControlWord)
            pict.TakeWord(token);
        else if (token.kind == rtf::TokenKind::Text)
            pict.AddHex(token.raw);
        else if (token.kind == rtf::TokenKind::BinaryData)
            pict.Data += token.raw;
    }
    if (pictDepth > 0)
        picts.back().CheckData();
    return picts;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// The fields of a marker, from after kMarkerStart to its end.
struct TMarker {
    std::string Kind;
    std::int64_t Width = 0, Height = 0;
    std::string Data;
};

TMarker ReadMarker(std::string_view text) {
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return {};
        field = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    TMarker marker;
    marker.Kind = fields[0];
    std::int32_t value = 0;
    if (TryParseInt32(fields[1], value))
        marker.Width = value;
    if (TryParseInt32(fields[2], value))
        marker.Height = value;
    TPict bytes;
    bytes.AddHex(text);
    marker.Data = std::move(bytes.Data);
    return marker;
}

} // namespace

std::string EmbeddedPictureMarker(std::string_view objectRtf) {
    const std::vector<TPict> picts = PictGroups(objectRtf);
    if (picts.empty())
        return {};
    // Of a picture with a fallback, the one that can be shown.
    const auto shown =
        std::find_if(picts.begin(), picts.end(), [](const TPict& p) { return p.Shown(); });
    const TPict& pict = shown != picts.end() ? *shown : picts.front();
    const std::string kind = pict.Kind.empty() ? "picture" : pict.Kind;
    std::string marker(kMarkerStart);
    marker += kind + ":" + std::to_string(pict.ShownWidth()) + ":" +
              std::to_string(pict.ShownHeight()) + ":";
    if (pict.Shown())
        marker += Hex(pict.Data);
    marker += kMarkerEnd;
    return marker;
}

bool HasEmbeddedPictures(std::string_view html) {
    return html.find(kMarkerStart) != std::string_view::npos;
}

void WriteEmbeddedPictures(std::string& html, const std::string& pageName,
                           const std::string& topicLabel, const TEmbeddedPictureOutput& output,
                           TEmbeddedPictureResult& result) {
    std::size_t at = html.find(kMarkerStart);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    for (; at != std::string::npos; at = html.find(kMarkerStart, copied)) {
        const std::size_t fields = at + kMarkerStart.size();
        const std::size_t end = html.find(kMarkerEnd, fields);
        if (end == std::string::npos)
            break;
        out.append(html, copied, at - copied);
        copied = end + 1;
        const TMarker marker = ReadMarker(std::string_view(html).substr(fields, end - fields));
        const std::string place = std::to_string(++result.Pictures);
        if (marker.Kind != "png" && marker.Kind != "jpg") {
            const std::string name = "picture " + place + " (" + marker.Kind + ")";
            result.Missing.push_back(name + " in topic " + topicLabel);
            // The blank keeps the placeholder off a word that follows.
            out += "<B>Missing image: " + platform::HtmlEscape(name) + "</B> ";
            continue;
        }
        const std::string stem = pageName + "_embedded" + place;
        const std::string file = stem + "." + marker.Kind;
        const std::filesystem::path path = output.Folder / platform::Cp1252ToUtf8(file);
        platform::WriteFileAtomic(path, marker.Data, output.Sync);
        result.Files.push_back(file);
        result.Written.push_back(path.string());
        out += "<IMG SRC=\"" + platform::HtmlEscape(output.SrcPrefix + platform::UrlEncode(file)) +
               "\"";
        if (marker.Width > 0 && marker.Height > 0)
            out += " WIDTH=\"" + std::to_string(marker.Width) + "\" HEIGHT=\"" +
                   std::to_string(marker.Height) + "\"";
        out += " BORDER=\"0\" ALT=\"" + platform::HtmlEscape(stem) + "\">";
    }
    out.append(html, copied, std::string::npos);
    html = std::move(out);
}

} // namespace helpproject
