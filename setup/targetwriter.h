#pragma once
// How the engine writes a file it installs or extracts: as a file without a
// name in the target's folder that gets the target's name only when
// complete, or, where a file is there already (or the file system cannot
// make files without a name), under a "cgn" temporary name beside the
// target (made exclusively, never through a link, and locked until it is
// in place or recorded) that is renamed onto the target only when
// complete. So a file under its final name is always whole, even after a
// SIGKILL or a power cut, and a failure never touches an existing target;
// the temporary file of a failed write is removed. No fsync: the old file
// is never the only copy of anything here.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The prefix of the temporary files the engine writes beside a target.
inline constexpr const char* kTempPrefix = "cgn";
// A folder descriptor that stands for "by the whole path" (AT_FDCWD).
inline constexpr int kByPath = -100;

// Whether `name` is one of the temporary files the engine makes beside its
// targets: "cgn", eight letters or digits and ".tmp" (a file being written,
// or one that waits to replace its target at the next start), or ".log"
// (an installation log being written), or a launcher being written
// (".NAME.desktop.tmp" and eight letters or digits).
bool IsEngineTempName(std::string_view name);

// Where the replacement at restart is recorded when a finished file cannot
// be renamed over its target.
using TDeferRename = std::function<void(const std::string& tempPath, const std::string& target)>;

class TTargetWriter {
public:
    // `failure` turns the reason of a failed write into the message the
    // user sees (ESetupError).
    using TFailureText = std::function<std::string(const std::string& reason)>;

    TTargetWriter(const std::string& target, TFailureText failure);
    // The same in the folder `folderFd` holds open: the file is made,
    // renamed and removed by its last name in that folder only. The caller
    // keeps the descriptor open while the writer lives (no copy is made: a
    // run writes thousands of files). kByPath: by the whole path.
    TTargetWriter(int folderFd, const std::string& target, TFailureText failure);
    ~TTargetWriter();
    TTargetWriter(const TTargetWriter&) = delete;
    TTargetWriter& operator=(const TTargetWriter&) = delete;

    // A file that starts like a program (ELF, or "#!" for a script) gets
    // the executable bits wherever it is readable, so that no second pass
    // has to open it again.
    void Write(const void* data, std::size_t count);
    // Puts the file in place of the target and returns "". When the rename
    // fails and `deferRename` is given, the file stays under its temporary
    // name, which is recorded and returned; without it ESetupError is thrown.
    std::string Finish(const TDeferRename& deferRename = {});
    // The file's dates, set on it before it is put in place.
    void SetModified(std::time_t when) { modified_ = when; }

private:
    [[noreturn]] void Fail(const std::string& reason);
    // The name the *at calls use for `path`: its last step in the held
    // folder, else the whole path.
    const char* AtName(const std::string& path) const;
    void RemoveTemp() noexcept;
    // Lets go of the lock on the finished temporary file.
    void LetGo() noexcept;
    // Names the file written without a name: true when it is in place as
    // the target; false when a file there has to be replaced, with the
    // file under a temporary name.
    bool NameUnnamed();

    int folderFd_ = kByPath; // the caller's
    int fd_ = -1;            // the temporary file while it is written
    int heldFd_ = -1;        // then, until it is in place or recorded: holds its lock
    bool unnamed_ = false;   // written without a name (O_TMPFILE)
    std::string target_;
    std::string tempPath_; // empty once it is gone or in place
    TFailureText failure_;
    std::string head_; // the first bytes written
    std::optional<std::time_t> modified_;
};

} // namespace setup
