#include "helpproject/bitmapfolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using helpproject::AddBitmapFolder;
using helpproject::BitmapFolderEntries;
using helpproject::BitmapFoldersSavedAs;
using helpproject::RelativeBitmapFolder;
using Entries = std::vector<std::string>;

TEST(BitmapFolders, EntriesSplitAtTheGivenSeparators) {
    const struct {
        const char* folders;
        const char* separators;
        Entries entries;
    } cases[] = {
        {"", ",", {}},
        {"images", ",", {"images"}},
        {" images , ..\\art ,", ",", {"images", "..\\art"}},
        {",,a,,", ",", {"a"}},
        // The WinHelp list knows only commas; the picture search both.
        {"a;b,c", ",", {"a;b", "c"}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"C:\\My Pictures; D:\\art", ";,", {"C:\\My Pictures", "D:\\art"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BitmapFolderEntries(c.folders, c.separators), c.entries)
            << c.folders << " at " << c.separators;
    EXPECT_EQ(BitmapFolderEntries("a;b,c"), (Entries{"a;b", "c"}));
}

TEST(BitmapFolders, AddNamesEachFolderOnce) {
    const struct {
        const char* before;
        const char* folder;
        const char* after;
        bool added;
    } cases[] = {
        {"", "/pics", "/pics", true},
        {"", "/pics/", "/pics", true},
        {"/pics", "/pics2", "/pics,/pics2", true},
        {"/pics", "/PICS", "/pics", false},
        {"/a, /pics ", "/pics", "/a, /pics ", false},
        {"/pics/sub", "/pics", "/pics/sub,/pics", true},
        {"/pics", "", "/pics", false},
    };
    for (const auto& c : cases) {
        std::string folders = c.before;
        EXPECT_EQ(AddBitmapFolder(folders, c.folder), c.added) << c.before << " + " << c.folder;
        EXPECT_EQ(folders, c.after) << c.before << " + " << c.folder;
    }
}

TEST(BitmapFolders, RelativeFormOfAFolder) {
    const struct {
        const char* folder;
        const char* project;
        const char* entry;
    } cases[] = {
        {"/work/help/art", "/work/help", "art"},
        {"/work/help", "/work/help", "."},
        {"/work/help/", "/work/help/", "."},
        {"/work/src/art", "/work/out/project", "../../src/art"},
        {"/work/a/../help/art", "/work/help", "art"},
        // Nothing but the root in common: a full path is the only sound form.
        {"/mnt/pictures", "/work/help", "/mnt/pictures"},
        {"/", "/work/help", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeBitmapFolder(c.folder, c.project), c.entry) << c.folder;
}

TEST(BitmapFolders, SavedIntoAnotherFolderTheEntriesNameTheSameFolders) {
    const struct {
        const char* folders;
        const char* from; // the project file before the save ("" never saved)
        const char* to;
        Entries imported;
        const char* after;
    } cases[] = {
        // Relative entries are rebased; full paths stay.
        {"art, ../shared,/opt/pics",
         "/w/help/p.bwv",
         "/w/out/p.bwv",
         {},
         "../help/art,../shared,/opt/pics"},
        // The same folder: the text as it stands, separators and blanks too.
        {"art; ../shared", "/w/help/p.bwv", "/w/help/q.bwv", {}, "art; ../shared"},
        // A plain save under the same name.
        {"art; ../shared", "/w/help/p.bwv", "/w/help/p.bwv", {}, "art; ../shared"},
        {"/w/help/art", "/w/help/p.bwv", "/w/help/p.bwv", {"/w/help/art"}, "art"},
        // A project never saved: relative entries start where it is saved.
        {"art", "", "/w/out/p.bwv", {}, "art"},
        // What an import found as full paths becomes relative at the save.
        {"/w/src/art,/w/src,/opt/pics",
         "",
         "/w/out/p.bwv",
         {"/w/src/art", "/w/src"},
         "../src/art,../src,/opt/pics"},
        {"/w/src/art", "", "/w/src/p.bwv", {"/W/SRC/ART"}, "art"},
        // Nothing but the root in common: it stays a full path.
        {"art", "/w/help/p.bwv", "/x/p.bwv", {}, "/w/help/art"},
        {"", "/w/help/p.bwv", "/w/out/p.bwv", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BitmapFoldersSavedAs(c.folders, c.from, c.to, c.imported), c.after)
            << c.folders << " from " << c.from << " to " << c.to;
}

} // namespace
