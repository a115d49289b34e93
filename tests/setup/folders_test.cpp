#include "setup/folders.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "setup/setuperrors.h"
#include "setup/setuppackage.h"
#include "setup/uistrings.h"
#include "setup_support.h"

namespace {

using namespace setup;
using setuptest::Exists;
using setuptest::TSandbox;

TEST(Folders, ForceFoldersCreatesTheChain) {
    TSandbox box;
    EXPECT_TRUE(ForceFolders(box.Path("a/b/c/")));
    EXPECT_TRUE(std::filesystem::is_directory(box.Path("a/b/c")));
    EXPECT_TRUE(ForceFolders(box.Path("a/b/c")));
    setuptest::WriteFile(box.Path("file"), "x");
    EXPECT_FALSE(ForceFolders(box.Path("file/sub")));
    TUiStrings ui(std::vector<std::string>(75, ""));
    try {
        CreateFolder(box.Path("file/sub"), &ui, {box.Dir()});
        FAIL();
    } catch (const ESetupError& e) {
        EXPECT_NE(std::string(e.what()).find("file/sub"), std::string::npos);
    }
}

TEST(Folders, TheFolderMessageGivesTheReasonAfterThePackagesSentence) {
    // A file, then a link, where a folder of the path must go: the reason
    // follows the package's sentence with one blank, and speaks of links
    // only when a link is in the way.
    TSandbox box;
    setuptest::WriteFile(box.Path("file"), "x");
    std::filesystem::create_directories(box.Path("elsewhere"));
    std::filesystem::create_directory_symlink(box.Path("elsewhere"), box.Path("link"));
    std::vector<std::string> lines(75);
    lines[70] = "Setup cannot continue.";
    lines[74] = "The folder %s could not be created.";
    const TUiStrings ui(lines);
    const struct {
        const char* name;
        std::string folder;
        std::string reason;
    } cases[] = {
        {"a file in the way", box.Path("file/sub"),
         "The folder \"" + box.Path("file/sub") + "\" cannot be used: \"" + box.Path("file") +
             "\" is not a folder."},
        {"a link in the way", box.Path("link/sub"),
         "The folder \"" + box.Path("link/sub") + "\" cannot be used: \"" + box.Path("link") +
             "\" is a symbolic link, and no link below \"" + box.Dir() + "\" is followed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool stepwise : {false, true}) {
            // Whether the kernel walks the path in one call or step by step.
            platform::SetStepwiseFolderWalk(stepwise);
            try {
                CreateFolder(c.folder, &ui, {box.Dir()});
                ADD_FAILURE() << "created";
            } catch (const ESetupError& e) {
                EXPECT_EQ(std::string(e.what()), "The folder " + c.folder +
                                                     " could not be created. " + c.reason +
                                                     "\r\rSetup cannot continue.");
            }
        }
        platform::SetStepwiseFolderWalk(false);
    }
    EXPECT_TRUE(setuptest::ListFolder(box.Path("elsewhere")).empty());
}

TEST(Folders, CreateFolderNeverFollowsALinkBelowItsRoot) {
    TSandbox box;
    std::string root = box.Path("opt");
    std::string outside = box.Path("outside");
    std::filesystem::create_directories(outside);
    ASSERT_TRUE(ForceFolders(root + "/Product"));
    std::filesystem::create_directory_symlink(outside, root + "/Product/Docs");
    std::filesystem::create_symlink(outside, root + "/Linked");
    struct Case {
        const char* folder;
        const char* problem; // empty: created
    } cases[] = {
        {"/Product/Docs/deeper", "/Product/Docs\" is a symbolic link"},
        {"/Product/Docs", "/Product/Docs\" is a symbolic link"},
        {"/Linked", "/Linked\" is a symbolic link"},
        {"/Product/New/Sub", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string folder = root + c.folder;
        try {
            CreateFolder(folder, nullptr, {box.Path("elsewhere"), root});
            EXPECT_STREQ(c.problem, "");
            EXPECT_TRUE(std::filesystem::is_directory(folder));
        } catch (const ESetupError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            EXPECT_NE(std::string(c.problem), "");
        }
    }
    EXPECT_TRUE(setuptest::ListFolder(outside).empty()) << "nothing was made through a link";
    // A folder under none of the roots is refused outright.
    EXPECT_THROW(CreateFolder(box.Path("stray/x"), nullptr, {root}), ESetupError);
    EXPECT_FALSE(Exists(box.Path("stray")));
}

TEST(Folders, RemoveEmptyFoldersStopsAtTheRoots) {
    TSandbox box;
    std::string root = box.Path("opt/Product");
    ASSERT_TRUE(ForceFolders(root + "/a/b/c"));
    ASSERT_TRUE(ForceFolders(root + "/keep"));
    setuptest::WriteFile(root + "/keep/file", "x");
    RemoveEmptyFolders(root + "/a/b/c", {root});
    EXPECT_FALSE(Exists(root + "/a"));
    EXPECT_TRUE(Exists(root)); // the root itself stays, even when empty later
    std::filesystem::remove_all(root + "/keep");
    ASSERT_TRUE(ForceFolders(root + "/x"));
    RemoveEmptyFolders(root + "/x", {root});
    EXPECT_FALSE(Exists(root + "/x"));
    EXPECT_TRUE(Exists(root));
    EXPECT_TRUE(Exists(box.Path("opt")));
    // Outside every root nothing is removed.
    ASSERT_TRUE(ForceFolders(box.Path("elsewhere/empty")));
    RemoveEmptyFolders(box.Path("elsewhere/empty"), {root});
    EXPECT_TRUE(Exists(box.Path("elsewhere/empty")));
    // A link put where a folder of the way was leads the removal nowhere:
    // the empty folder it points at stays.
    ASSERT_TRUE(ForceFolders(box.Path("outside/sub")));
    std::filesystem::create_directory_symlink(box.Path("outside"), root + "/linked");
    RemoveEmptyFolders(root + "/linked/sub", {root});
    EXPECT_TRUE(Exists(box.Path("outside/sub")));
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/linked"));
}

TEST(Folders, DeleteNowOrAtRestart) {
    TSandbox box;
    TPendingFileOperations pending(box.Path("state/pending"));
    std::string root = box.Path("opt");
    ASSERT_TRUE(ForceFolders(root + "/P/sub"));
    setuptest::WriteFile(root + "/P/sub/f", "x");
    DeleteFileOrOnReboot(root + "/P/sub/missing", pending, {root});
    DeleteFileOrOnReboot(root + "/P/sub/f", pending, {root});
    EXPECT_FALSE(Exists(root + "/P"));
    EXPECT_TRUE(Exists(root));
    EXPECT_TRUE(pending.Entries().empty());
    // A file in a folder we may not write cannot go now: it is listed.
    if (::geteuid() != 0) {
        ASSERT_TRUE(ForceFolders(root + "/locked"));
        setuptest::WriteFile(root + "/locked/f", "x");
        ::chmod((root + "/locked").c_str(), 0555);
        DeleteFileOrOnReboot(root + "/locked/f", pending, {root});
        ::chmod((root + "/locked").c_str(), 0755);
        ASSERT_EQ(pending.Entries().size(), 1u);
        EXPECT_FALSE(pending.Entries()[0].rename);
    }
}

TEST(Folders, RemovingAFileByItsNameFromARoot) {
    TSandbox box;
    const std::string root = box.Path("opt");
    ASSERT_TRUE(ForceFolders(root + "/P/sub"));
    ASSERT_TRUE(ForceFolders(box.Path("outside")));
    setuptest::WriteFile(box.Path("outside/f"), "outside");
    std::filesystem::create_directory_symlink(box.Path("outside"), root + "/linked");
    ASSERT_TRUE(ForceFolders(root + "/P/folder/inside"));
    setuptest::WriteFile(root + "/P/sub/f", "x");
    struct Case {
        const char* name;
        std::string path;
        bool laterWhenBusy;
        TRemoval removal;
    } cases[] = {
        {"a link on the way", root + "/linked/f", true, TRemoval::Kept},
        {"a folder", root + "/P/folder", true, TRemoval::Kept},
        {"nothing there", root + "/P/sub/missing", true, TRemoval::Kept},
        {"a file", root + "/P/sub/f", false, TRemoval::Removed},
    };
    for (const auto& c : cases) {
        TPendingFileOperations pending(box.Path("state/pending"));
        EXPECT_EQ(RemoveFileFrom(root, c.path, pending, {root}, c.laterWhenBusy), c.removal)
            << c.name;
        EXPECT_TRUE(pending.Entries().empty()) << c.name;
    }
    EXPECT_EQ(setuptest::ReadFile(box.Path("outside/f")), "outside");
    EXPECT_TRUE(Exists(root + "/P/folder/inside"));
    EXPECT_FALSE(Exists(root + "/P/sub")) << "left empty, so it went";
    // Busy: listed only when that is asked for.
    if (::geteuid() != 0) {
        ASSERT_TRUE(ForceFolders(root + "/locked"));
        setuptest::WriteFile(root + "/locked/f", "x");
        ::chmod((root + "/locked").c_str(), 0555);
        TPendingFileOperations pending(box.Path("state/pending"));
        EXPECT_EQ(RemoveFileFrom(root, root + "/locked/f", pending, {root}, false), TRemoval::Kept);
        EXPECT_TRUE(pending.Entries().empty());
        EXPECT_EQ(RemoveFileFrom(root, root + "/locked/f", pending, {root}, true),
                  TRemoval::Listed);
        ::chmod((root + "/locked").c_str(), 0755);
        ASSERT_EQ(pending.Entries().size(), 1u);
        EXPECT_EQ(pending.Entries()[0].source, root + "/locked/f");
    }
}

TEST(Folders, PendingOperationsSurviveAndApply) {
    TSandbox box;
    std::string list = box.Path("state/pending");
    setuptest::WriteFile(box.Path("target"), "old");
    {
        TPendingFileOperations pending(list);
        std::string temp = ReplaceFileOnReboot(box.Path("target"), pending);
        EXPECT_EQ(ExtractFileName(temp).substr(0, 3), "cgn");
        setuptest::WriteFile(temp, "new");
        setuptest::WriteFile(box.Path("gone"), "x");
        pending.AddDelete(box.Path("gone"));
        EXPECT_THROW(pending.AddDelete(box.Path("bad\nname")), ESetupError);
        // A replacement whose file has vanished has nothing left to do.
        pending.AddRename(box.Path("vanished.tmp"), box.Path("other"));
        // One that is still blocked waits for the start after.
        setuptest::WriteFile(box.Path("blocked.tmp"), "later");
        std::filesystem::create_directories(box.Path("blocked/in-the-way"));
        pending.AddRename(box.Path("blocked.tmp"), box.Path("blocked"));
    }
    TPendingFileOperations next(list); // the next start
    ASSERT_EQ(next.Entries().size(), 4u);
    EXPECT_EQ(next.Apply({box.Dir()}), 2u);
    EXPECT_EQ(setuptest::ReadFile(box.Path("target")), "new");
    EXPECT_FALSE(Exists(box.Path("gone")));
    ASSERT_EQ(next.Entries().size(), 1u);
    EXPECT_EQ(next.Entries()[0].target, box.Path("blocked"));
    // Nothing listed: nothing is written.
    TSandbox empty;
    EXPECT_EQ(ApplyPendingFileOperations(empty.Roots()), 0u);
    EXPECT_FALSE(Exists(empty.Roots().pendingRenames.string()));
}

TEST(SetupPackage, SupportFilesGetFreeNamesAndCloseRemovesThem) {
    TSandbox box;
    // The icon and the readme share a packaged name.
    setuptest::BuildPackage(R"({"settings": {"icon": "readme.txt", "readme": "readme.txt",
                                             "licence": "noext"},
                               "supportFiles": {"icon": {"text": "1"}, "readme": {"text": "2"},
                                                "licence": {"text": "3"}}})",
                            box.Path("p.exe"));
    TSetupPackage p(box.Roots());
    p.Open(box.Path("p.exe"));
    p.ExtractSupportFiles();
    ASSERT_EQ(p.SupportPaths().size(), 3u);
    EXPECT_EQ(ExtractFileName(p.SupportPaths()[0]), "readme.txt");
    EXPECT_EQ(ExtractFileName(p.SupportPaths()[1]), "readme2.txt");
    EXPECT_EQ(ExtractFileName(p.SupportPaths()[2]), "noext");
    EXPECT_EQ(setuptest::ReadFile(p.SupportPaths()[1]), "2");
    std::string temp = p.TempFolder();
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ExtractFileDir(temp), box.Roots().temp.string());
    // The tables follow the blobs.
    p.PrepareInstallation();
    EXPECT_EQ(p.Tables().fileTable.supportCount, 3u);
    setuptest::WriteFile(box.Path("self"), "running setup");
    p.Close(box.Path("self"));
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(Exists(box.Path("self")));
}

} // namespace
