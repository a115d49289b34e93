#include "setup/targetwriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/fileio.h"
#include "setup/setuperrors.h"

namespace setup {

bool IsEngineTempName(std::string_view name) {
    if (platform::IsUniqueFileName(name, kTempPrefix, ".tmp") ||
        platform::IsUniqueFileName(name, kTempPrefix, ".log"))
        return true;
    // A launcher's writer names its file after it: ".NAME.desktop.tmp".
    const auto written = platform::AtomicTempFileTarget(name);
    return written && written->ends_with(".desktop");
}

namespace {

// An unnamed file gets its name through its descriptor's entry in /proc
// (or directly, with the right to do so): without either it cannot be
// named at all, so the engine then writes under a temporary name.
bool CanNameUnnamedFiles() {
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

// Gives the unnamed file open as `fd` the name `name` in `folderFd`; fails
// with EEXIST where something has that name already.
int LinkUnnamed(int fd, int folderFd, const char* name) {
    // Without the right to link a descriptor directly, the way through
    // /proc is taken from then on: no failing call for every file.
    static std::atomic<bool> throughProc{false};
    if (!throughProc.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != EPERM && errno != ENOENT)
            return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folderFd, name, AT_SYMLINK_FOLLOW) != 0)
        return -1;
    throughProc.store(true, std::memory_order_relaxed);
    return 0;
}

} // namespace

TTargetWriter::TTargetWriter(const std::string& target, TFailureText failure)
    : TTargetWriter(AT_FDCWD, target, std::move(failure)) {}

TTargetWriter::TTargetWriter(int folderFd, const std::string& target, TFailureText failure)
    : folderFd_(folderFd), target_(target), failure_(std::move(failure)) {
    // A file without a name until it is whole: nothing of it can stay
    // behind, not even after a SIGKILL, and no other run can see it.
    if (folderFd_ != AT_FDCWD && CanNameUnnamedFiles()) {
        do {
            fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ >= 0) {
            unnamed_ = true;
            return;
        }
    }
    std::filesystem::path temp;
    try {
        // 0666 before the umask: what a new file gets.
        fd_ = platform::CreateUniqueFileAt(folderFd_, std::filesystem::path(target).parent_path(),
                                           kTempPrefix, ".tmp", 0666, temp);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    tempPath_ = temp.string();
    // Held while the file is written: no other run takes it for the
    // leftover of a killed one.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
}

TTargetWriter::~TTargetWriter() {
    RemoveTemp();
}

void TTargetWriter::RemoveTemp() noexcept {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Unfinished: nothing of it stays.
    if (!tempPath_.empty())
        ::unlinkat(folderFd_, AtName(tempPath_), 0);
    tempPath_.clear();
    LetGo();
}

void TTargetWriter::LetGo() noexcept {
    if (heldFd_ >= 0)
        ::close(heldFd_);
    heldFd_ = -1;
}

const char* TTargetWriter::AtName(const std::string& path) const {
    if (folderFd_ == AT_FDCWD)
        return path.c_str();
    const std::size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

void TTargetWriter::Fail(const std::string& reason) {
    RemoveTemp();
    throw ESetupError(failure_(reason));
}

namespace {

bool LooksLikeProgram(const std::string& head) {
    return (head.size() >= 4 && std::memcmp(head.data(),
                                            "\x7F"
                                            "ELF",
                                            4) == 0) ||
           (head.size() >= 2 && head[0] == '#' && head[1] == '!');
}

// The mode `mode` with the executable bits wherever it is readable.
unsigned ProgramMode(unsigned mode) {
    return mode | (((mode & 0444) >> 2) & 0111);
}

} // namespace

void TTargetWriter::Write(const void* data, std::size_t count) {
    if (fd_ < 0)
        Fail("the file is closed");
    if (head_.size() < 4)
        head_.append(static_cast<const char*>(data),
                     std::min<std::size_t>(count, 4 - head_.size()));
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(platform::SystemErrorMessage("Cannot write", target_, errno));
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

bool TTargetWriter::NameUnnamed() {
    // Most targets are new: the whole file appears under its name at once.
    if (LinkUnnamed(fd_, folderFd_, AtName(target_)) == 0) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            const int err = errno;
            ::unlinkat(folderFd_, AtName(target_), 0);
            Fail(platform::SystemErrorMessage("Cannot write", target_, err));
        }
        return true;
    }
    if (errno != EEXIST)
        Fail(platform::SystemErrorMessage("Cannot create", target_, errno));
    // Something is there: the file takes a temporary name beside it, held
    // as one being written is, and replaces the target as below.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    const std::string folder = std::filesystem::path(target_).parent_path().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = platform::UniqueFileName(kTempPrefix, ".tmp");
        const std::string path = folder.empty() ? name : folder + "/" + name;
        if (LinkUnnamed(fd_, folderFd_, AtName(path)) == 0) {
            tempPath_ = path;
            return false;
        }
        if (errno != EEXIST)
            break;
    }
    Fail(platform::SystemErrorMessage("Cannot create", target_, errno));
}

std::string TTargetWriter::Finish(const TDeferRename& deferRename) {
    if (fd_ < 0)
        Fail("the file is closed");
    const bool program = LooksLikeProgram(head_);
    if (program) {
        struct stat written {};
        if (::fstat(fd_, &written) != 0 || ::fchmod(fd_, ProgramMode(written.st_mode & 07777)) != 0)
            Fail(platform::SystemErrorMessage("Cannot set the permissions of", target_, errno));
    }
    if (modified_) {
        struct timespec times[2] = {{*modified_, 0}, {*modified_, 0}};
        (void)::futimens(fd_, times);
    }
    if (unnamed_ && NameUnnamed())
        return {};
    // The finished file, its date already the packaged one, stays locked
    // through a second descriptor until it is in place or recorded: no
    // other run takes it for a leftover meanwhile. The first is closed
    // now, so that a failed close keeps it out of place.
    heldFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (heldFd_ < 0)
        Fail(platform::SystemErrorMessage("Cannot write", target_, errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(platform::SystemErrorMessage("Cannot write", target_, errno));
    // Most targets are new: put in place, only where nothing is, in one call.
    if (::renameat2(folderFd_, AtName(tempPath_), folderFd_, AtName(target_), RENAME_NOREPLACE) ==
        0) {
        tempPath_.clear();
        LetGo();
        return {};
    }
    // Something is there (or the file system cannot say so in that call):
    // a file replaced keeps its mode, the executable bits added for a
    // program.
    struct stat target {};
    if (::fstatat(folderFd_, AtName(target_), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(target.st_mode)) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const unsigned written = program ? ProgramMode(0666 & ~mask) : (0666 & ~mask);
        const unsigned mode =
            program ? ProgramMode(target.st_mode & 07777) : (target.st_mode & 07777);
        if (mode != written && ::fchmodat(folderFd_, AtName(tempPath_), mode, 0) != 0)
            Fail(platform::SystemErrorMessage("Cannot set the permissions of", target_, errno));
    }
    if (::renameat(folderFd_, AtName(tempPath_), folderFd_, AtName(target_)) == 0) {
        tempPath_.clear();
        LetGo();
        return {};
    }
    const int err = errno;
    if (!deferRename)
        Fail(platform::SystemErrorMessage("Cannot save", target_, err));
    // The finished file waits under its temporary name, still locked until
    // it is recorded.
    try {
        deferRename(tempPath_, target_);
    } catch (...) {
        RemoveTemp();
        throw;
    }
    std::string temp;
    temp.swap(tempPath_);
    LetGo();
    return temp;
}

} // namespace setup
