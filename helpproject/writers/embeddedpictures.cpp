#include "helpproject/writers/embeddedpictures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "components/rtf/rtfpicture.h"
#include "helpproject/helputils.h"
#include "helpproject/images/imageconversion.h"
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

// The size a picture is shown at, in pixels: the intended size in twips,
// else (a PNG or JPEG) its own pixels; each scaled. 0 when not known.
std::int64_t Pixels(std::int64_t goal, std::int64_t own, std::int64_t scale) {
    if (scale <= 0)
        scale = 100;
    const std::int64_t pixels = goal > 0
                                    ? (goal * scale / 100 + kTwipsPerPixel / 2) / kTwipsPerPixel
                                    : (own > 0 ? own * scale / 100 : 0);
    return std::clamp<std::int64_t>(pixels, 0, kMaxPixels);
}

// The kind a marker gives a picture: "png" or "jpg" for one the pages show,
// else the name of its format. Data that is not what its format word says
// is not shown either.
std::string KindOf(const rtf::Picture& picture) {
    switch (picture.kind) {
    case rtf::PictureKind::Png:
        return picture.Bytes(8).rfind("\x89PNG\r\n\x1A\n", 0) == 0 ? "png" : "damaged PNG picture";
    case rtf::PictureKind::Jpeg:
        return picture.Bytes(3).rfind("\xFF\xD8\xFF", 0) == 0 ? "jpg" : "damaged JPEG picture";
    case rtf::PictureKind::Emf:
        return "enhanced metafile";
    case rtf::PictureKind::Wmf:
        return "Windows metafile";
    case rtf::PictureKind::PmMetafile:
        return "OS/2 metafile";
    case rtf::PictureKind::MacPict:
        return "Macintosh picture";
    case rtf::PictureKind::Dib:
        return "device-independent bitmap";
    case rtf::PictureKind::Wbitmap:
        return "device-dependent bitmap";
    case rtf::PictureKind::Unknown:
        break;
    }
    return "picture";
}

bool Shown(const std::string& kind) {
    return kind == "png" || kind == "jpg";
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
    marker.Data = rtf::HexBytes(text);
    return marker;
}

} // namespace

std::string EmbeddedPictureMarker(std::string_view objectRtf) {
    const std::vector<rtf::Picture> pictures = rtf::ReadPictures(objectRtf);
    if (pictures.empty())
        return {};
    // Of a picture with a fallback, the one that can be shown.
    const rtf::Picture* pict = &pictures.front();
    std::string kind = KindOf(*pict);
    for (std::size_t i = 1; i < pictures.size() && !Shown(kind); ++i) {
        std::string next = KindOf(pictures[i]);
        if (Shown(next)) {
            pict = &pictures[i];
            kind = std::move(next);
        }
    }
    std::string marker(kMarkerStart);
    marker += kind + ":" + std::to_string(Pixels(pict->goalWidth, pict->width, pict->scaleX)) +
              ":" + std::to_string(Pixels(pict->goalHeight, pict->height, pict->scaleY)) + ":";
    // The digits as the RTF holds them: the bytes are decoded once, when
    // the file is written.
    if (Shown(kind))
        marker += pict->Hex();
    marker += kMarkerEnd;
    return marker;
}

void WriteEmbeddedPictures(std::string& html, const std::string& pageName,
                           const std::string& topicLabel, const TEmbeddedPictureOutput& output,
                           TEmbeddedPictureResult& result) {
    std::size_t at = html.find(kMarkerStart);
    if (at == std::string::npos)
        return;
    CreateHtmlPictureFolder(output.Folder);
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
