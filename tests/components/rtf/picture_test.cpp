// The pictures of an object's RTF: each "\pict" group's format, sizes and
// data, words and data of groups inside it left out.
#include "components/rtf/rtfpicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rtf;

namespace {

TEST(RtfPicture, WordsAndDataAtThePicturesOwnDepth) {
    // A shape picture as word processors write it: properties and an id in
    // groups of their own, the data broken over lines.
    const std::string rtf =
        "{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn fLine}{\\sv 0}}}\\pngblip\\picw4\\pich2"
        "\\picwgoal300\\pichgoal150\\picscalex50\\picscaley200{\\*\\blipuid 0123456789abcdef"
        "\\picw99}\r\n89504E47\r\n0d0a 1a0a}}";
    const std::vector<Picture> pictures = ReadPictures(rtf);
    ASSERT_EQ(pictures.size(), 1u);
    const Picture& p = pictures[0];
    EXPECT_EQ(p.kind, PictureKind::Png);
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.goalWidth, 300);
    EXPECT_EQ(p.goalHeight, 150);
    EXPECT_EQ(p.scaleX, 50);
    EXPECT_EQ(p.scaleY, 200);
    EXPECT_EQ(p.Bytes(), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(p.Bytes(3), "\x89PN");
    EXPECT_EQ(p.Hex(), "89504E470d0a1a0a");
    // Hex text that only line breaks part is one piece of data.
    EXPECT_EQ(p.data.size(), 1u);
}

TEST(RtfPicture, EveryFormatWord) {
    const struct {
        const char* word;
        PictureKind kind;
    } cases[] = {
        {"pngblip", PictureKind::Png},           {"jpegblip", PictureKind::Jpeg},
        {"emfblip", PictureKind::Emf},           {"wmetafile8", PictureKind::Wmf},
        {"pmmetafile", PictureKind::PmMetafile}, {"macpict", PictureKind::MacPict},
        {"dibitmap0", PictureKind::Dib},         {"wbitmap0", PictureKind::Wbitmap},
        {"picw1", PictureKind::Unknown},
    };
    for (const auto& c : cases) {
        const std::vector<Picture> pictures =
            ReadPictures(std::string("{\\pict\\") + c.word + " 00}");
        ASSERT_EQ(pictures.size(), 1u) << c.word;
        EXPECT_EQ(pictures[0].kind, c.kind) << c.word;
    }
}

TEST(RtfPicture, BinaryDataAmongHexDigits) {
    // A digit waiting for its pair keeps waiting after "\bin" bytes.
    const std::vector<Picture> pictures = ReadPictures("{\\pict\\pngblip 4\\bin2 xy1 4}");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Bytes(), "xy\x41");
    EXPECT_EQ(HexBytes(pictures[0].Hex()), pictures[0].Bytes());
    EXPECT_EQ(pictures[0].Bytes(1), "x");
    // A digit left at the end is dropped.
    EXPECT_EQ(ReadPictures("{\\pict 414}")[0].Bytes(), "A");
    EXPECT_EQ(HexBytes("4 1\r\n4"), "A");
}

TEST(RtfPicture, WherePicturesStart) {
    const struct {
        const char* rtf;
        PictWord start;
        std::size_t count;
    } cases[] = {
        // A picture with its fallback: both, in order.
        {"{\\*\\shppict{\\pict\\jpegblip ff}}{\\nonshppict{\\pict\\wmetafile8 01}}",
         PictWord::GroupStart, 2},
        // "\pict" that does not open its group starts none, unless anywhere.
        {"{\\*\\pict\\pngblip 00}", PictWord::GroupStart, 0},
        {"{\\*\\pict\\pngblip 00}", PictWord::Anywhere, 1},
        {"\\pict\\pngblip 00", PictWord::Anywhere, 1},
        // A picture inside a picture is none of its own.
        {"{\\pict\\pngblip{\\pict\\jpegblip ff} 00}", PictWord::GroupStart, 1},
        {"{\\footnote x}", PictWord::Anywhere, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPictures(c.rtf, c.start).size(), c.count) << c.rtf;
    // A picture the RTF does not close runs to the end.
    const std::vector<Picture> open = ReadPictures("{\\pict\\jpegblip ff d8");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].Bytes(), "\xFF\xD8");
}

} // namespace
