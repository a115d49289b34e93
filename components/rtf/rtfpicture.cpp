#include "components/rtf/rtfpicture.h"

#include <algorithm>

#include "components/rtf/rtftokenizer.h"
#include "platform/textutil.h"

namespace rtf {

namespace {

void TakeWord(const Token& t, Picture& picture) {
    static constexpr struct {
        std::string_view word;
        PictureKind kind;
    } kFormats[] = {{"pngblip", PictureKind::Png},           {"jpegblip", PictureKind::Jpeg},
                    {"emfblip", PictureKind::Emf},           {"wmetafile", PictureKind::Wmf},
                    {"pmmetafile", PictureKind::PmMetafile}, {"macpict", PictureKind::MacPict},
                    {"dibitmap", PictureKind::Dib},          {"wbitmap", PictureKind::Wbitmap}};
    for (const auto& format : kFormats)
        if (t.name == format.word) {
            picture.kind = format.kind;
            return;
        }
    if (t.name == "picw")
        picture.width = t.param;
    else if (t.name == "pich")
        picture.height = t.param;
    else if (t.name == "picwgoal")
        picture.goalWidth = t.param;
    else if (t.name == "pichgoal")
        picture.goalHeight = t.param;
    else if (t.name == "picscalex")
        picture.scaleX = t.param;
    else if (t.name == "picscaley")
        picture.scaleY = t.param;
}

// Appends the bytes of the hex digits of `text` until `bytes` holds
// `limit`; `pending` keeps a digit that waits for its pair. False once the
// limit is reached.
bool AppendHexBytes(std::string& bytes, std::string_view text, int& pending, std::size_t limit) {
    for (char c : text) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0)
            continue;
        if (pending < 0) {
            pending = digit;
            continue;
        }
        bytes += static_cast<char>(pending << 4 | digit);
        pending = -1;
        if (bytes.size() >= limit)
            return false;
    }
    return true;
}

} // namespace

std::string Picture::Bytes(std::size_t limit) const {
    std::size_t size = 0;
    for (const DataPiece& piece : data)
        size += piece.binary ? piece.text.size() : piece.text.size() / 2;
    std::string bytes;
    bytes.reserve(std::min(size, limit));
    int pending = -1;
    for (const DataPiece& piece : data) {
        if (bytes.size() >= limit)
            break;
        if (piece.binary)
            bytes.append(piece.text.substr(0, limit - bytes.size()));
        else if (!AppendHexBytes(bytes, piece.text, pending, limit))
            break;
    }
    return bytes;
}

std::string Picture::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::size_t size = 0;
    for (const DataPiece& piece : data)
        size += piece.binary ? piece.text.size() * 2 : piece.text.size();
    std::string hex;
    hex.reserve(size);
    for (const DataPiece& piece : data) {
        if (!piece.binary) {
            for (char c : piece.text)
                if (platform::HexDigitValue(c) >= 0)
                    hex += c;
            continue;
        }
        // A digit that waits for its pair keeps waiting after the bytes.
        const bool odd = hex.size() % 2 != 0;
        const char waiting = odd ? hex.back() : '\0';
        if (odd)
            hex.pop_back();
        for (char c : piece.text) {
            const auto byte = static_cast<unsigned char>(c);
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
        if (odd)
            hex += waiting;
    }
    return hex;
}

std::vector<Picture> ReadPictures(std::string_view objectRtf, PictWord start) {
    std::vector<Picture> pictures;
    Lexer lexer(objectRtf);
    Token token;
    bool groupStarted = false;
    int pictDepth = -1; // the lexer's depth inside the picture being read, -1 outside one
    // Hex text that only line breaks parted from the last piece joins it.
    bool textGoesOn = false;
    while (lexer.Next(token)) {
        const bool afterGroupStart = groupStarted;
        groupStarted = token.kind == TokenKind::GroupStart;
        const int depth = lexer.Depth();
        if (pictDepth >= 0 && depth < pictDepth)
            pictDepth = -1; // its group closed
        if (pictDepth < 0) {
            if (token.Is("pict") && (afterGroupStart || start == PictWord::Anywhere)) {
                pictures.emplace_back();
                pictDepth = depth;
                textGoesOn = false;
            }
            continue;
        }
        if (depth != pictDepth) {
            textGoesOn = false;
            continue;
        }
        Picture& picture = pictures.back();
        switch (token.kind) {
        case TokenKind::ControlWord:
            TakeWord(token, picture);
            textGoesOn = false;
            break;
        case TokenKind::Text:
            if (textGoesOn) {
                std::string_view& text = picture.data.back().text;
                text = std::string_view(
                    text.data(),
                    static_cast<std::size_t>(token.raw.data() + token.raw.size() - text.data()));
            } else {
                picture.data.push_back({token.raw, false});
            }
            textGoesOn = true;
            break;
        case TokenKind::LineBreak:
            break;
        case TokenKind::BinaryData:
            picture.data.push_back({token.raw, true});
            textGoesOn = false;
            break;
        default:
            textGoesOn = false;
            break;
        }
    }
    return pictures;
}

std::string HexBytes(std::string_view hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    int pending = -1;
    AppendHexBytes(bytes, hex, pending, std::string::npos);
    return bytes;
}

} // namespace rtf
