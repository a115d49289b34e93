// Pictures embedded in a topic's RTF reach every HTML output: a PNG, the
// JPEG of a shape picture whose metafile fallback is skipped, and a
// metafile alone, which no output can show and which is named as missing.
#include "helpproject/writers/embeddedpictures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "helpproject/bitmap.h"
#include "helpproject/brindlewovenproject.h"
#include "helpproject/images/imagecodecs.h"
#include "helpproject/writers/htmlcheck_support.h"
#include "helpproject/writers/htmlhelpwriter.h"
#include "helpproject/writers/htmlmanual.h"
#include "helpproject/writers/webhelpwriter.h"
#include "platform/fileio.h"
#include "platform/tempfolder.h"

using namespace helpproject;
namespace fs = std::filesystem;

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
        if (i % 32 == 31)
            hex += "\r\n"; // as word processors break picture data
    }
    return hex;
}

std::string RedPng() {
    TBitmap bitmap;
    bitmap.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.SetPixel(x, y, TRgb{255, 0, 0});
    return EncodePng(bitmap);
}

// What a JPEG file starts with; the outputs copy it as it is.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + "rest";

// One paragraph: text, a PNG shown at 300 x 150 twips (20 x 10 pixels), a
// shape picture (JPEG, 600 x 450 twips) with a metafile fallback, and a
// metafile alone.
void AddPictureTopic(TBrindlewovenProject& project) {
    TBrindlewovenTopic* topic = project.Topics().front().get();
    topic->Title = "Pictures";
    topic->TopicID = "with pictures";
    topic->SetText(
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}",
         "\\pard Before {\\pict\\pngblip\\picw4\\pich2\\picwgoal300\\pichgoal150\r\n" +
             Hex(RedPng()) + "}",
         " between {\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn fLine}{\\sv 0}}}"
         "{\\*\\blipuid 0123456789abcdef}\\jpegblip\\picwgoal600\\pichgoal450 " +
             Hex(kJpeg) + "}}{\\nonshppict{\\pict\\wmetafile8\\picw100\\pich100 0100090000}}",
         " and {\\pict\\wmetafile8\\picw100\\pich100\\picwgoal1500\\pichgoal1500 0100090000}"
         " after.\\par",
         "}"});
}

const char* const kMissing = "picture 3 (Windows metafile) in topic 10 Pictures";

// The page shows the two pictures from `prefix` at their sizes, and the
// metafile as missing.
void ExpectPage(const std::string& page, const std::string& prefix) {
    EXPECT_NE(page.find("Before <IMG SRC=\"" + prefix +
                        "with%20pictures_embedded1.png\" WIDTH=\"20\" HEIGHT=\"10\" BORDER=\"0\" "
                        "ALT=\"with pictures_embedded1\"> between <IMG SRC=\"" +
                        prefix + "with%20pictures_embedded2.jpg\" WIDTH=\"40\" HEIGHT=\"30\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("and <B>Missing image: picture 3 (Windows metafile)</B>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("embedded4"), std::string::npos) << "the fallback shows too";
    EXPECT_EQ(page.find('\x01'), std::string::npos);
    EXPECT_TRUE(helpproject::testing::HtmlPageProblems(page).empty())
        << helpproject::testing::HtmlPageProblems(page)[0];
}

void ExpectFiles(const fs::path& folder) {
    EXPECT_EQ(platform::ReadFileBytes(folder / "with pictures_embedded1.png"), RedPng());
    EXPECT_EQ(platform::ReadFileBytes(folder / "with pictures_embedded2.jpg"), kJpeg);
    EXPECT_FALSE(fs::exists(folder / "with pictures_embedded3.png"));
}

TEST(EmbeddedPictures, WebHelpWritesThemBesideThePages) {
    platform::TempFolder folder("bwembedded");
    TBrindlewovenProject project;
    AddPictureTopic(project);
    project.WebFormat = 0;
    project.WebOutputFile = (folder.Path() / "index.htm").string();
    const TBuildReport report = ExportWebHelp(project);
    ExpectFiles(folder.Path());
    ExpectPage(platform::ReadFileBytes(folder.Path() / "with pictures.htm"), "");
    EXPECT_EQ(report.MissingImages, TStringList{kMissing});
}

TEST(EmbeddedPictures, HtmlHelpListsThemWithItsFiles) {
    platform::TempFolder folder("bwembedded");
    TBrindlewovenProject project;
    AddPictureTopic(project);
    THtmlHelpWriteOptions options;
    options.HhpFileName = (folder.Path() / "p.hhp").string();
    const TBuildReport report = WriteHtmlHelpProject(project, false, false, options);
    ExpectFiles(folder.Path() / "images");
    ExpectPage(platform::ReadFileBytes(folder.Path() / "html" / "with pictures.htm"), "../images/");
    EXPECT_NE(platform::ReadFileBytes(folder.Path() / "p.hhp")
                  .find("[FILES]\r\nhtml\\with pictures.htm\r\n"
                        "images\\with pictures_embedded1.png\r\n"
                        "images\\with pictures_embedded2.jpg\r\n"),
              std::string::npos);
    EXPECT_EQ(report.MissingImages, TStringList{kMissing});
}

// A folder that cannot be made is named in the project's message.
TEST(EmbeddedPictures, AFolderInTheWay) {
    platform::TempFolder folder("bwembedded");
    TBrindlewovenProject project;
    AddPictureTopic(project);
    platform::WriteFileAtomic(folder.Path() / "images", "a file, not a folder");
    THtmlHelpWriteOptions options;
    options.HhpFileName = (folder.Path() / "p.hhp").string();
    try {
        WriteHtmlHelpProject(project, false, false, options);
        ADD_FAILURE() << "written";
    } catch (const EProjectError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create the folder", 0), 0u)
            << error.what();
    }
}

TEST(EmbeddedPictures, TheManualWritesThemBesideItself) {
    platform::TempFolder folder("bwembedded");
    TBrindlewovenProject project;
    AddPictureTopic(project);
    const TBuildReport report =
        ExportHtmlManual(project, (folder.Path() / "manual.htm").string(), false);
    ExpectFiles(folder.Path());
    ExpectPage(platform::ReadFileBytes(folder.Path() / "manual.htm"), "");
    EXPECT_EQ(report.MissingImages, TStringList{kMissing});
}

TEST(EmbeddedPictures, MarkersOfPictureObjectsOnly) {
    // Not pictures: no marker, so nothing shows.
    EXPECT_EQ(EmbeddedPictureMarker("{\\footnote x}"), "");
    EXPECT_EQ(EmbeddedPictureMarker("{\\object\\objemb{\\*\\objdata 0102}}"), "");
    // Data that is not what the format word says is not shown: the page
    // would show a broken picture.
    const struct {
        const char* rtf;
        const char* kind;
    } cases[] = {
        {"{\\pict\\pngblip 0102}", "damaged PNG picture"},
        {"{\\pict\\jpegblip 89504e47}", "damaged JPEG picture"},
        {"{\\pict\\emfblip 01}", "enhanced metafile"},
        {"{\\pict\\wbitmap0\\picw1\\pich1 00}", "device-dependent bitmap"},
        {"{\\pict\\dibitmap0 00}", "device-independent bitmap"},
        {"{\\pict 00}", "picture"},
    };
    for (const auto& c : cases) {
        std::string html = "x" + EmbeddedPictureMarker(c.rtf) + "y";
        TEmbeddedPictureResult result;
        WriteEmbeddedPictures(html, "p", "10 T", {}, result);
        EXPECT_EQ(html, std::string("x<B>Missing image: picture 1 (") + c.kind + ")</B> y");
        EXPECT_EQ(result.Missing,
                  TStringList{std::string("picture 1 (") + c.kind + ") in topic 10 T"});
        EXPECT_TRUE(result.Files.empty());
    }
}

TEST(EmbeddedPictures, DataAsTheRtfHoldsIt) {
    platform::TempFolder folder("bwembedded");
    TEmbeddedPictureOutput output;
    output.Folder = folder.Path();
    std::string upper = Hex(RedPng());
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string png = RedPng();
    const struct {
        std::string rtf;
        std::string file;
    } cases[] = {
        {"{\\pict\\pngblip " + upper + "}", png},
        // "\bin" bytes, and a digit that waits over them for its pair.
        {"{\\pict\\pngblip\\bin8 " + png.substr(0, 8) + Hex(png.substr(8)) + "}", png},
        {std::string("{\\pict\\jpegblip f\\bin2 \xFF\xD8") + "f" + Hex(kJpeg.substr(3)) + "}",
         "\xFF\xD8\xFF" + kJpeg.substr(3)},
    };
    for (const auto& c : cases) {
        std::string html = EmbeddedPictureMarker(c.rtf);
        TEmbeddedPictureResult result;
        WriteEmbeddedPictures(html, "p", "10 T", output, result);
        ASSERT_EQ(result.Written.size(), 1u) << html;
        EXPECT_EQ(platform::ReadFileBytes(result.Written[0]), c.file) << c.rtf;
    }
}

} // namespace
