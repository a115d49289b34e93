#include "setup/targetwriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "setup_support.h"

using namespace setuptest;

namespace {

// What another run's sweep of leftovers would remove from `folder` now,
// whatever the files' dates.
std::size_t SweepLeftovers(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::size_t removed = platform::RemoveLeftoverFilesAt(
        fd, [](std::string_view name) { return setup::IsEngineTempName(name); },
        std::filesystem::file_time_type::clock::now() + std::chrono::hours(24));
    ::close(fd);
    return removed;
}

} // namespace

// A finished file that cannot take its target's place (a folder stands
// there) waits under its temporary name, dated as packaged: another run
// sweeping leftovers meanwhile must leave it to be recorded, and only the
// record keeps it once the writer lets go.
TEST(TargetWriter, AFileThatWaitsStaysLockedUntilItIsRecorded) {
    for (const bool inFolder : {false, true}) {
        TSandbox box;
        const std::string target = box.Path("busy");
        std::filesystem::create_directories(target + "/inside");
        const int folderFd = ::open(box.Dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0);
        std::string recorded;
        std::size_t sweptWhileRecorded = 99;
        {
            setup::TTargetWriter writer(inFolder ? folderFd : setup::kByPath, target,
                                        [](const std::string& reason) { return reason; });
            writer.Write("new", 3);
            writer.SetModified(std::time_t(315532800)); // 1980
            const std::string temp =
                writer.Finish([&](const std::string& tempPath, const std::string& finalTarget) {
                    EXPECT_EQ(finalTarget, target);
                    sweptWhileRecorded = SweepLeftovers(box.Dir());
                    recorded = tempPath;
                });
            EXPECT_EQ(temp, recorded) << inFolder;
        }
        ::close(folderFd);
        EXPECT_EQ(sweptWhileRecorded, 0u) << inFolder;
        ASSERT_FALSE(recorded.empty()) << inFolder;
        EXPECT_EQ(ReadFile(recorded), "new") << inFolder;
        // Let go of: now only a record would keep it.
        EXPECT_EQ(SweepLeftovers(box.Dir()), 1u) << inFolder;
    }
}

TEST(TargetWriter, TheEnginesTemporaryNames) {
    const struct {
        std::string_view name;
        bool engine;
    } cases[] = {
        {"cgnabcd1234.tmp", true},        {"cgnabcd1234.log", true},
        {".A.desktop.tmpabcd1234", true}, {".desktop.tmpabcd1234", false},
        {".A.txt.tmpabcd1234", false},    {"A.desktop.tmpabcd1234", false},
        {".A.desktop.tmpabcd123", false}, {".A.desktop.tmpABCD1234", false},
        {"cgnabcd1234.txt", false},       {"Cargon.lock", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setup::IsEngineTempName(c.name), c.engine) << c.name;
}
