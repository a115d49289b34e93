#pragma once
// The pictures of an object's RTF ("{\pict ...}", and the picture of a
// shape or an embedded object's result, which hold one): the format, the
// sizes and scales the words give, and the data. The data is not copied:
// a picture names the stretches of the RTF that hold it, and decodes them
// when asked, so that a reader that shows one picture of several, or only
// looks at the first bytes, pays for no more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// The format word of a picture.
enum class PictureKind : std::uint8_t {
    Unknown,    // none given
    Png,        // "\pngblip"
    Jpeg,       // "\jpegblip"
    Emf,        // "\emfblip"
    Wmf,        // "\wmetafile"
    PmMetafile, // "\pmmetafile"
    MacPict,    // "\macpict"
    Dib,        // "\dibitmap"
    Wbitmap,    // "\wbitmap"
};

struct Picture {
    PictureKind kind = PictureKind::Unknown;
    int width = 0, height = 0;         // "\picw", "\pich" (pixels, or a metafile's own units)
    int goalWidth = 0, goalHeight = 0; // "\picwgoal", "\pichgoal" (twips)
    int scaleX = 100, scaleY = 100;    // "\picscalex", "\picscaley" (percent) as written
    // The data as it stands in the RTF, in order: hexadecimal text (two
    // digits a byte; blanks and other characters between them mean
    // nothing) and the bytes of "\bin". Views into the text read.
    struct DataPiece {
        std::string_view text;
        bool binary = false;
    };
    std::vector<DataPiece> data;

    // The data's bytes; with `limit`, at most that many of the first. A
    // digit left over before "\bin" bytes pairs with the next digit after
    // them; one left over at the end is dropped.
    std::string Bytes(std::size_t limit = std::string::npos) const;
    // The data as hexadecimal digits, two a byte, which HexBytes turns into
    // Bytes(): the digits as the RTF writes them, "\bin" bytes written out.
    std::string Hex() const;
};

// Where a "\pict" word starts a picture.
enum class PictWord : std::uint8_t {
    GroupStart, // as the first word of its group ("{\pict"), as RTF writes it
    Anywhere,
};

// Every picture of the object, in order. A picture's words and data are
// those at its own depth: groups inside it ("{\*\picprop ...}",
// "{\*\blipuid ...}") hold neither, nor another picture. A picture that
// the RTF does not close runs to its end. The pictures refer to
// `objectRtf`, which must outlive them.
std::vector<Picture> ReadPictures(std::string_view objectRtf,
                                  PictWord start = PictWord::GroupStart);

// The bytes of hexadecimal text: two digits a byte, other characters
// skipped, a digit left over at the end dropped.
std::string HexBytes(std::string_view hex);

} // namespace rtf
