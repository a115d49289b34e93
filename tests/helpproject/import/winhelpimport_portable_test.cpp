// An imported project stays whole wherever it goes: each topic keeps only
// the fonts its text uses (so that a topic file declaring hundreds of fonts
// still gives WinHelp input and a project file in proportion to it), and
// the picture folders of the .hpj move with the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "components/rtf/rtfdocument.h"
#include "components/rtf/rtfheader.h"
#include "components/rtf/stringlisttransfer.h"
#include "helpproject/brindlewovenerror.h"
#include "helpproject/import/winhelpimport.h"
#include "helpproject/writers/webhelpwriter.h"
#include "helpproject/writers/winhelpwriter.h"
#include "platform/tempfolder.h"

using namespace helpproject;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::unique_ptr<TBrindlewovenProject> Import(const fs::path& hpj) {
    auto project = std::make_unique<TBrindlewovenProject>();
    project->ClearTopics();
    ImportWinHelpProject(*project, hpj.string());
    return project;
}

// A topic file whose table declares `fonts` fonts ("Face0" ...), with a
// style sheet naming two of them, and one page per entry of `pages`, each
// a paragraph per font number it lists, written in that font.
std::string TopicFile(int fonts, const std::vector<std::vector<int>>& pages) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff3{\\fonttbl";
    for (int f = 0; f < fonts; ++f)
        rtf += "{\\f" + std::to_string(f) + "\\fswiss\\fcharset0 Face" + std::to_string(f) + ";}";
    rtf += "}\r\n{\\colortbl;\\red255\\green0\\blue0;}\r\n"
           "{\\stylesheet{\\f3\\fs20 Normal;}{\\s1\\f7\\fs28 Heading;}}\r\n";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            rtf += "\\page\r\n";
        rtf += "#{\\footnote t" + std::to_string(p) + "}${\\footnote Topic " + std::to_string(p) +
               "}\r\n\\pard Default text.\\par\r\n";
        for (int f : pages[p])
            rtf += "\\pard{\\f" + std::to_string(f) + "\\cf1 In face" + std::to_string(f) +
                   ".}\\par\r\n";
    }
    return rtf + "}\r\n";
}

// Each paragraph's text with the face it is written in.
std::vector<std::string> FacesOfText(const TBrindlewovenTopic& topic) {
    const rtf::RtfDocument document = rtf::RtfDocument::Parse(rtf::JoinLines(topic.Text));
    std::vector<std::string> faces;
    for (const rtf::Paragraph& paragraph : document.Paragraphs())
        rtf::ForEachRun(paragraph, [&](const rtf::Run& run, std::string_view text) {
            if (!text.empty())
                faces.push_back(std::string(text) + "|" + document.FormatOf(run).face);
        });
    return faces;
}

TEST(ImportedTopicFonts, EachTopicKeepsTheFontsItsTextUses) {
    platform::TempFolder folder("bwfonts");
    const std::vector<std::vector<int>> pages = {{17, 150, 299}, {150, 42, 150}, {}};
    Write(folder.Path() / "big.rtf", TopicFile(300, pages));
    Write(folder.Path() / "big.hpj", "[FILES]\r\nbig.rtf\r\n");
    auto project = Import(folder.Path() / "big.hpj");
    ASSERT_EQ(project->TopicCount(), 3);

    const std::vector<std::vector<std::string>> tables = {
        {"Face3", "Face17", "Face150", "Face299"}, {"Face3", "Face150", "Face42"}, {"Face3"}};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TBrindlewovenTopic& topic = *project->Topics()[p];
        SCOPED_TRACE(topic.TopicID);
        const rtf::RtfHeader header = rtf::ReadHeader(rtf::JoinLines(topic.Text));
        // The default font first, then the ones the text names, in order.
        std::vector<std::string> names;
        for (const rtf::FontEntry& font : header.fonts)
            names.push_back(font.name);
        EXPECT_EQ(names, tables[p]);
        EXPECT_EQ(header.defaultFont, 0);
        EXPECT_EQ(header.codePage, 1252);
        EXPECT_EQ(header.colors.size(), 2u);
        // The text reads in the faces it was written in.
        std::vector<std::string> expected = {"Default text.|Face3"};
        for (int f : pages[p])
            expected.push_back("In face" + std::to_string(f) + ".|Face" + std::to_string(f));
        EXPECT_EQ(FacesOfText(topic), expected);
        // A style's font the text does not use becomes the default font.
        EXPECT_NE(header.stylesheet.find("{\\s1\\f0\\fs28 Heading;}"), std::string::npos)
            << header.stylesheet;
    }

    // The project is WinHelp input again, and in proportion to its source.
    const TWinHelpSourceFiles files{
        (folder.Path() / "out.hpj").string(), (folder.Path() / "out.rtf").string(), {}};
    EXPECT_NO_THROW(WriteWinHelpSources(*project, files, false));
    project->SaveAs((folder.Path() / "big.bwv").string(), nullptr);
    EXPECT_LT(fs::file_size(folder.Path() / "big.bwv"),
              2 * fs::file_size(folder.Path() / "big.rtf"));
}

TEST(ImportedTopicFonts, ATopicThatUsesTooManyFontsStillGetsTheWritersMessage) {
    platform::TempFolder folder("bwfonts");
    std::vector<int> all;
    for (int f = 0; f < 300; ++f)
        all.push_back(f);
    Write(folder.Path() / "many.rtf", TopicFile(300, {{1, 2}, all}));
    Write(folder.Path() / "many.hpj", "[FILES]\r\nmany.rtf\r\n");
    auto project = Import(folder.Path() / "many.hpj");
    ASSERT_EQ(project->TopicCount(), 2);
    const std::int32_t crowded = project->Topics()[1]->Number;
    const TWinHelpSourceFiles files{
        (folder.Path() / "out.hpj").string(), (folder.Path() / "out.rtf").string(), {}};
    try {
        WriteWinHelpSources(*project, files, false);
        FAIL() << "written";
    } catch (const EBrindlewoven& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Too many (+255) fonts in topic #" + std::to_string(crowded));
    }
}

// ---- picture folders ----------------------------------------------------------------

// A 1x1 BMP (24 bits).
std::string OnePixelBmp() {
    std::string bmp = "BM";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        bmp += static_cast<char>(v & 0xFF);
        bmp += static_cast<char>(v >> 8);
    };
    u32(58), u32(0), u32(54);                 // file size, reserved, data offset
    u32(40), u32(1), u32(1), u16(1), u16(24); // header, width, height, planes, bits
    u32(0), u32(4), u32(2835), u32(2835), u32(0), u32(0);
    bmp += std::string("\x00\x00\xFF\x00", 4); // one red pixel, padded to 4 bytes
    return bmp;
}

// src/help.hpj with BMROOT=art,..\shared and ROOT=topics; one picture in
// each of the three folders and one beside the .hpj.
void WritePictureProject(const fs::path& tree) {
    Write(tree / "src" / "help.hpj",
          "[OPTIONS]\r\nBMROOT=art,..\\shared\r\nROOT=topics\r\n[FILES]\r\nhelp.rtf\r\n");
    Write(tree / "src" / "topics" / "help.rtf",
          "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
          "#{\\footnote pics}${\\footnote Pictures}\\pard "
          "\\{bmc a.bmp\\} \\{bmc b.bmp\\} \\{bmc c.bmp\\} \\{bmc d.bmp\\}\\par\r\n}\r\n");
    Write(tree / "src" / "art" / "a.bmp", OnePixelBmp());
    Write(tree / "shared" / "b.bmp", OnePixelBmp());
    Write(tree / "src" / "topics" / "c.bmp", OnePixelBmp());
    Write(tree / "src" / "d.bmp", OnePixelBmp());
}

TEST(ImportedPictureFolders, MoveWithTheProject) {
    platform::TempFolder folder("bwpictures");
    const fs::path tree = folder.Path() / "tree";
    WritePictureProject(tree);
    // Imported as a new user would: the project saved in another folder.
    {
        auto project = Import(tree / "src" / "help.hpj");
        fs::create_directories(tree / "project");
        project->SaveAs((tree / "project" / "help.bwv").string(), nullptr);
        EXPECT_EQ(project->BitmapPaths, "../src/art,../shared,../src/topics,../src");
    }
    // The whole tree moves, as a checkout or a copy to another machine does.
    const fs::path moved = folder.Path() / "elsewhere" / "tree";
    fs::create_directories(moved.parent_path());
    fs::rename(tree, moved);
    auto project = TBrindlewovenProject::Load((moved / "project" / "help.bwv").string(), nullptr);
    project->WebOutputFile = (folder.Path() / "web" / "index.htm").string();
    const TBuildReport report = ExportWebHelp(*project);
    EXPECT_TRUE(report.MissingImages.empty()) << report.MissingImages.front();
    for (const char* picture : {"a.png", "b.png", "c.png", "d.png"})
        EXPECT_TRUE(fs::exists(folder.Path() / "web" / picture)) << picture;

    // Saved again into another folder, the folders still name the same ones.
    project->SaveAs((moved / "src" / "again.bwv").string(), nullptr);
    EXPECT_EQ(project->BitmapPaths, "art,../shared,topics,.");
}

} // namespace
