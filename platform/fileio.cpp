#include "platform/fileio.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/openat2.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/errors.h"
#include "platform/pathnames.h"

namespace platform {

namespace {

AtomicWriteHook atomicWriteHook = nullptr;

void CallHook(const char* stage) {
    if (atomicWriteHook) {
        atomicWriteHook(stage);
    }
}

// Writes all of `bytes`, retrying short writes and interruptions.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    return ContainingFolder(target.native(), kNativeSeparators);
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Some file systems refuse fsync on folders; the rename itself has
        // happened, so that is not a failure of the save.
        (void)::fsync(fd);
        ::close(fd);
    }
}

constexpr std::size_t kRandomLength = 8;
constexpr char kRandomCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::string UniqueFileName(std::string_view prefix, std::string_view suffix) {
    static thread_local std::mt19937_64 random{std::random_device{}() ^
                                               static_cast<uint64_t>(::getpid())};
    std::string name(prefix);
    uint64_t r = random();
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        name += kRandomCharacters[r % 36];
        r /= 36;
    }
    name += suffix;
    return name;
}

namespace {

std::string TempPrefixFor(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp";
}

// A new file named prefix + random characters + suffix; -1 with errno set
// when none could be made.
int TryCreateUniqueFileAt(int folderFd, const std::filesystem::path& folder,
                          std::string_view prefix, std::string_view suffix, unsigned mode,
                          std::filesystem::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = UniqueFileName(prefix, suffix);
        // Relative to the folder's descriptor, only the new name itself is
        // looked up.
        int fd = ::openat(folderFd, folderFd == AT_FDCWD ? (folder / name).c_str() : name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
        if (fd >= 0) {
            path = folder / name;
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

int TryCreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                        std::string_view suffix, unsigned mode, std::filesystem::path& path) {
    return TryCreateUniqueFileAt(AT_FDCWD, folder, prefix, suffix, mode, path);
}

// Reads an open file to its end and closes it. More than `maxBytes` (the
// file may grow while it is read) throws without reading further.
std::string ReadToEnd(int fd, const std::filesystem::path& path, off_t sizeHint,
                      std::uint64_t maxBytes) {
    const auto tooLarge = [&] {
        ::close(fd);
        throw PlatformError(SystemErrorMessage("Cannot read", path, 0) + ": larger than " +
                            SizeLimitText(maxBytes));
    };
    if (sizeHint > 0 && static_cast<std::uint64_t>(sizeHint) > maxBytes)
        tooLarge();
    std::string bytes;
    if (sizeHint > 0) {
        bytes.reserve(static_cast<size_t>(sizeHint));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            int err = errno;
            ::close(fd);
            ThrowSystemError("Cannot read", path, err);
        }
        if (n == 0) {
            break;
        }
        if (static_cast<std::uint64_t>(n) > maxBytes - bytes.size()) {
            tooLarge();
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace

int CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                     std::string_view suffix, unsigned mode, std::filesystem::path& path) {
    int fd = TryCreateUniqueFile(folder, prefix, suffix, mode, path);
    if (fd < 0) {
        ThrowSystemError("Cannot create a temporary file in", folder, errno);
    }
    return fd;
}

int CreateUniqueFileAt(int folderFd, const std::filesystem::path& folder, std::string_view prefix,
                       std::string_view suffix, unsigned mode, std::filesystem::path& path) {
    int fd = TryCreateUniqueFileAt(folderFd, folder, prefix, suffix, mode, path);
    if (fd < 0) {
        ThrowSystemError("Cannot create a temporary file in", folder, errno);
    }
    return fd;
}

int CreateNewFile(const std::filesystem::path& path, unsigned mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = CreateNewFile(path);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        ThrowSystemError("Cannot create", path, errno);
    }
    int err = WriteAll(fd, bytes);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(path.c_str());
        ThrowSystemError("Cannot write", path, err);
    }
    return true;
}

bool IsUniqueFileName(std::string_view name, std::string_view prefix, std::string_view suffix) {
    return name.size() == prefix.size() + kRandomLength + suffix.size() &&
           name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix &&
           name.substr(prefix.size(), kRandomLength).find_first_not_of(kRandomCharacters) ==
               std::string_view::npos;
}

std::size_t RemoveLeftoverFilesAt(int folderFd, const LeftoverTest& isLeftover,
                                  std::filesystem::file_time_type before,
                                  const LeftoverTest& keep) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR* list = ::fdopendir(listFd);
    if (!list) {
        ::close(listFd);
        return 0;
    }
    const auto writtenBefore = [&before](const struct stat& st) {
        const auto changed =
            std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(st.st_mtim.tv_sec) +
                    std::chrono::nanoseconds(st.st_mtim.tv_nsec))));
        return changed < before;
    };
    std::vector<std::string> names;
    while (const struct dirent* entry = ::readdir(list))
        if (isLeftover(entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(list);
    std::size_t removed = 0;
    for (const std::string& name : names) {
        // Only a regular file is opened at all: opening a device may do
        // something of its own.
        struct stat named {};
        if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || !writtenBefore(named))
            continue;
        const int fd =
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat again {};
        // A writer still at work holds the lock on its file; the name must
        // still stand for the file locked when it goes.
        if (::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            !(keep && keep(name)) &&
            ::fstatat(folderFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
            again.st_ino == opened.st_ino && again.st_dev == opened.st_dev &&
            ::unlinkat(folderFd, name.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

std::optional<std::string_view> AtomicTempFileTarget(std::string_view name) {
    constexpr std::string_view kTemp = ".tmp";
    if (name.size() <= 1 + kTemp.size() + kRandomLength || name[0] != '.')
        return std::nullopt;
    const std::string_view prefix = name.substr(0, name.size() - kRandomLength);
    if (!prefix.ends_with(kTemp) || !IsUniqueFileName(name, prefix, ""))
        return std::nullopt;
    return prefix.substr(1, prefix.size() - 1 - kTemp.size());
}

std::size_t RemoveStaleTempFilesAt(int folderFd, const std::filesystem::path& target,
                                   std::filesystem::file_time_type before) {
    const std::string targetName = target.filename().string();
    return RemoveLeftoverFilesAt(
        folderFd,
        [&targetName](std::string_view name) { return AtomicTempFileTarget(name) == targetName; },
        before);
}

std::size_t RemoveStaleTempFiles(const std::filesystem::path& target,
                                 std::filesystem::file_time_type before) {
    const int folderFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    const std::size_t removed = RemoveStaleTempFilesAt(folderFd, target, before);
    ::close(folderFd);
    return removed;
}

namespace {

// The status of a file just opened; without it the file is closed and
// PlatformError thrown.
struct stat OpenedStatus(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        ThrowSystemError("Cannot read", path, err);
    }
    return st;
}

std::string FileKindText(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

} // namespace

namespace {

// OpenRegularFileAt, opened with `flags` (O_RDONLY, or O_RDWR | O_CREAT).
int OpenRegularAt(int folderFd, const std::filesystem::path& path, std::string_view what, int flags,
                  struct stat* status) {
    const std::string name = folderFd == AT_FDCWD ? path.string() : path.filename().string();
    int fd;
    do {
        // Non-blocking: opening a FIFO nobody writes to returns at once.
        fd = ::openat(folderFd, name.c_str(),
                      flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    const std::string named = std::string(what) + " \"" + path.string() + "\" cannot be used: ";
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        if (err == ENOENT && !(flags & O_CREAT))
            return -1;
        if (err == ELOOP && ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            throw LinkedPathError(named + "\"" + path.string() +
                                  "\" is a symbolic link, and no link is followed there");
        throw PlatformError(named + std::strerror(err));
    }
    const struct stat st = OpenedStatus(fd, path);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw UnusablePathError(named + "it is " + FileKindText(st.st_mode) +
                                ", not a regular file");
    }
    if (status)
        *status = st;
    return fd;
}

} // namespace

int OpenRegularFileAt(int folderFd, const std::filesystem::path& path, std::string_view what,
                      struct stat* status) {
    return OpenRegularAt(folderFd, path, what, O_RDONLY, status);
}

int OpenLockFileAt(int folderFd, const std::filesystem::path& path, std::string_view what,
                   struct stat* status) {
    return OpenRegularAt(folderFd, path, what, O_RDWR | O_CREAT, status);
}

std::optional<std::string> ReadRegularFileAt(int folderFd, const std::filesystem::path& path,
                                             std::string_view what, struct stat* status) {
    struct stat st {};
    const int fd = OpenRegularFileAt(folderFd, path, what, &st);
    if (fd < 0)
        return std::nullopt;
    if (status)
        *status = st;
    return ReadToEnd(fd, path, st.st_size, std::numeric_limits<std::uint64_t>::max());
}

std::filesystem::path SaveTargetOf(const std::filesystem::path& file) {
    constexpr int kMaxLinks = 40;
    std::filesystem::path path = file;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) {
            ThrowSystemError("Cannot read the link", path, ec.value());
        }
        path = link.is_absolute() ? link : FolderOf(path) / link;
    }
    ThrowSystemError("Cannot save", file, ELOOP);
}

namespace {

// Without "." and ".." steps and without a trailing separator.
std::filesystem::path NormalFolder(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

// The steps from `base` to `folder`; throws when `folder` is not inside.
std::vector<std::string> StepsBelow(const std::filesystem::path& base,
                                    const std::filesystem::path& folder) {
    const std::filesystem::path relative =
        NormalFolder(folder).lexically_relative(NormalFolder(base));
    std::vector<std::string> steps;
    bool inside = !relative.empty();
    for (const auto& part : relative) {
        const std::string name = part.string();
        if (name == "..") {
            inside = false;
            break;
        }
        if (!name.empty() && name != ".")
            steps.push_back(name);
    }
    if (!inside)
        throw PlatformError("The folder \"" + folder.string() + "\" lies outside \"" +
                            base.string() + "\"");
    return steps;
}

[[noreturn]] void ThrowNotReached(const std::filesystem::path& folder,
                                  const std::filesystem::path& step,
                                  const std::filesystem::path& base, bool isLink) {
    // Links are spoken of only when one is in the way.
    const std::string message =
        "The folder \"" + folder.string() + "\" cannot be used: \"" + step.string() + "\" " +
        (isLink ? "is a symbolic link, and no link below \"" + base.string() + "\" is followed"
                : std::string("is not a folder"));
    if (isLink)
        throw LinkedPathError(message);
    throw PlatformError(message);
}

} // namespace

bool LiesInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    try {
        StepsBelow(folder, path);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

namespace {

std::atomic<bool> stepwiseForced{false};
// Unknown until tried: a kernel without openat2 (or a filter that refuses
// it) is asked once.
std::atomic<int> openat2State{0}; // 0 untried, 1 works, -1 not there

// Opens `relative` below the folder `baseFd` in one call, the kernel
// refusing any link and any step out of it; -1 when that fails for any
// reason (the caller then walks step by step, which says why).
int OpenBeneathAtOnce(int baseFd, const std::string& relative) {
    if (stepwiseForced.load(std::memory_order_relaxed) ||
        openat2State.load(std::memory_order_relaxed) < 0)
        return -1;
    struct open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
        fd = ::syscall(SYS_openat2, baseFd, relative.c_str(), &how, sizeof how);
    } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG ||
                   (errno == EINVAL && openat2State.load(std::memory_order_relaxed) == 0))) {
        openat2State.store(-1, std::memory_order_relaxed);
        return -1;
    }
    if (fd >= 0)
        openat2State.store(1, std::memory_order_relaxed);
    return static_cast<int>(fd);
}

} // namespace

void SetStepwiseFolderWalk(bool forced) {
    stepwiseForced.store(forced, std::memory_order_relaxed);
}

bool FolderWalkAtOnce() {
    if (stepwiseForced.load(std::memory_order_relaxed))
        return false;
    if (openat2State.load(std::memory_order_relaxed) == 0) {
        const int fd = OpenBeneathAtOnce(AT_FDCWD, ".");
        if (fd >= 0)
            ::close(fd);
    }
    return openat2State.load(std::memory_order_relaxed) > 0;
}

int OpenFolderBelow(const std::filesystem::path& base, const std::filesystem::path& folder,
                    bool create) {
    const std::vector<std::string> steps = StepsBelow(base, folder);
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
    }
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowSystemError("Cannot open the folder", base, errno);
    std::string relative;
    for (const std::string& step : steps)
        relative += (relative.empty() ? "" : "/") + step;
    try {
        const int reached = OpenFolderBelowAt(fd, base, relative, create);
        ::close(fd);
        return reached;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

int OpenFolderBelowAt(int baseFd, const std::filesystem::path& base, std::string_view relative,
                      bool create) {
    if (relative.empty()) {
        const int fd = ::fcntl(baseFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            ThrowSystemError("Cannot open the folder", base, errno);
        return fd;
    }
    const int atOnce = OpenBeneathAtOnce(baseFd, std::string(relative));
    if (atOnce >= 0)
        return atOnce;
    // Step by step: where the kernel cannot do it in one call, to make what
    // is missing, and to say which step is in the way.
    const std::filesystem::path folder = base / std::string(relative);
    int fd = ::fcntl(baseFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        ThrowSystemError("Cannot open the folder", base, errno);
    std::filesystem::path reached = base;
    std::size_t pos = 0;
    while (pos < relative.size()) {
        std::size_t end = relative.find('/', pos);
        if (end == std::string_view::npos)
            end = relative.size();
        const std::string step(relative.substr(pos, end - pos));
        pos = end + 1;
        if (step.empty() || step == ".")
            continue;
        reached /= step;
        if (step == "..") {
            ::close(fd);
            throw PlatformError("The folder \"" + folder.string() + "\" lies outside \"" +
                                base.string() + "\"");
        }
        int next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(fd, step.c_str(), 0755) != 0 && errno != EEXIST) {
                const int err = errno;
                ::close(fd);
                ThrowSystemError("Cannot create the folder", reached, err);
            }
            next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int err = errno;
            struct stat st {};
            const bool isLink =
                ::fstatat(fd, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            ::close(fd);
            if (isLink)
                ThrowNotReached(folder, reached, base, true);
            if (err == ENOTDIR)
                ThrowNotReached(folder, reached, base, false);
            ThrowSystemError("Cannot open the folder", reached, err);
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

void CreateFolderBelow(const std::filesystem::path& base, const std::filesystem::path& folder) {
    ::close(OpenFolderBelow(base, folder, true));
}

std::filesystem::path LinkBelow(const std::filesystem::path& base,
                                const std::filesystem::path& path) {
    if (!LiesInsideFolder(path, base))
        return {};
    std::filesystem::path reached = base;
    for (const std::string& step : StepsBelow(base, path)) {
        reached /= step;
        struct stat st {};
        if (::lstat(reached.c_str(), &st) != 0)
            return {};
        if (S_ISLNK(st.st_mode))
            return reached;
    }
    return {};
}

bool ReachedWithoutLinks(const std::filesystem::path& base, const std::filesystem::path& path) {
    if (!LiesInsideFolder(path, base))
        return false;
    const std::vector<std::string> steps = StepsBelow(base, path);
    std::filesystem::path reached = base;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        reached /= steps[i];
        struct stat st {};
        if (::lstat(reached.c_str(), &st) != 0)
            return errno == ENOENT;
        if (S_ISLNK(st.st_mode) || (i + 1 < steps.size() && !S_ISDIR(st.st_mode)))
            return false;
    }
    return true;
}

void SetAtomicWriteHook(AtomicWriteHook hook) {
    atomicWriteHook = hook;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ThrowSystemError("Cannot open", path, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        ThrowSystemError("Cannot read", path, EISDIR);
    }
    return ReadToEnd(fd, path, st.st_size, std::numeric_limits<std::uint64_t>::max());
}

void ReadFileInBlocks(const std::filesystem::path& path,
                      const std::function<void(std::string_view bytes)>& block,
                      std::uint64_t* sizeHint) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowSystemError("Cannot open", path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ThrowSystemError("Cannot read", path, EISDIR);
    if (sizeHint)
        *sizeHint = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError("Cannot read", path, errno);
        }
        if (n == 0)
            return;
        block(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
}

ReleasableBuffer::~ReleasableBuffer() {
    if (data_)
        ::munmap(data_, capacity_);
}

void ReleasableBuffer::Reserve(std::size_t bytes) {
    if (bytes <= capacity_)
        return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t capacity = (bytes + page - 1) / page * page;
    void* data = data_ ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<char*>(data);
    capacity_ = capacity;
}

void ReleasableBuffer::Append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_)
        Reserve(std::max(size_ + bytes.size(), capacity_ * 2));
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void ReleasableBuffer::ReleaseBefore(std::size_t offset) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, size_) / page * page;
    if (end <= released_)
        return;
    // Anonymous private pages: dropped, and zero-filled if touched again.
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

std::string SizeLimitText(std::uint64_t bytes) {
    constexpr std::uint64_t kKB = 1024, kMB = 1024 * kKB;
    if (bytes >= kMB && bytes % kMB == 0)
        return std::to_string(bytes / kMB) + " MB";
    if (bytes >= kKB && bytes % kKB == 0)
        return std::to_string(bytes / kKB) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    // Non-blocking, so that opening a FIFO nobody writes to returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        ThrowSystemError("Cannot open", path, errno);
    const struct stat st = OpenedStatus(fd, path);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw PlatformError(SystemErrorMessage("Cannot read", path, 0) + ": not a regular file");
    }
    return ReadToEnd(fd, path, st.st_size, maxBytes);
}

void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes, bool sync) {
    AtomicFileWriter writer(target);
    writer.SetSync(sync);
    writer.Write(bytes);
    writer.Commit();
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : AtomicFileWriter(std::move(target), std::string_view()) {}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::string_view tempPrefix)
    : AtomicFileWriter(AT_FDCWD, std::move(target), tempPrefix) {}

AtomicFileWriter::AtomicFileWriter(int folderFd, std::filesystem::path target,
                                   std::string_view tempPrefix)
    : target_(std::move(target)) {
    const std::filesystem::path folder = FolderOf(target_);
    if (folderFd != AT_FDCWD) {
        folderFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (folderFd_ < 0)
            ThrowSystemError("Cannot create a temporary file for", target_, errno);
    }
    fd_ =
        tempPrefix.empty()
            ? TryCreateUniqueFileAt(folderFd_, folder, TempPrefixFor(target_), "", 0600, tempPath_)
            : TryCreateUniqueFileAt(folderFd_, folder, tempPrefix, ".tmp", 0600, tempPath_);
    if (fd_ < 0) {
        const int err = errno;
        CloseFolder();
        ThrowSystemError("Cannot create a temporary file for", target_, err);
    }
    // Tells RemoveStaleTempFiles (and the like) that this file is no
    // leftover while it is written.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
    CloseFolder();
}

void AtomicFileWriter::CloseFolder() noexcept {
    if (folderFd_ != AT_FDCWD)
        ::close(folderFd_);
    folderFd_ = AT_FDCWD;
}

std::string AtomicFileWriter::AtName(const std::filesystem::path& path) const {
    return folderFd_ == AT_FDCWD ? path.string() : path.filename().string();
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : target_(std::move(other.target_)), tempPath_(std::move(other.tempPath_)),
      folderFd_(other.folderFd_), fd_(other.fd_), buffer_(std::move(other.buffer_)),
      mode_(other.mode_), modeSet_(other.modeSet_), committed_(other.committed_),
      sync_(other.sync_) {
    other.fd_ = -1;
    other.folderFd_ = AT_FDCWD;
    other.tempPath_.clear();
}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
    if (this != &other) {
        Discard();
        CloseFolder();
        folderFd_ = other.folderFd_;
        other.folderFd_ = AT_FDCWD;
        target_ = std::move(other.target_);
        tempPath_ = std::move(other.tempPath_);
        fd_ = other.fd_;
        buffer_ = std::move(other.buffer_);
        mode_ = other.mode_;
        modeSet_ = other.modeSet_;
        committed_ = other.committed_;
        sync_ = other.sync_;
        other.fd_ = -1;
        other.tempPath_.clear();
    }
    return *this;
}

void AtomicFileWriter::SetMode(unsigned mode) {
    mode_ = mode;
    modeSet_ = true;
}

void AtomicFileWriter::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !tempPath_.empty()) {
        ::unlinkat(folderFd_, AtName(tempPath_).c_str(), 0);
    }
    tempPath_.clear();
    buffer_.clear();
}

void AtomicFileWriter::FlushBuffer() {
    if (buffer_.empty()) {
        return;
    }
    int err = WriteAll(fd_, buffer_);
    buffer_.clear();
    if (err != 0) {
        Discard();
        ThrowSystemError("Cannot write", target_, err);
    }
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) {
        throw PlatformError("Cannot write \"" + target_.string() + "\": the file is closed");
    }
    if (buffer_.size() + bytes.size() > (1u << 16)) {
        FlushBuffer();
        if (bytes.size() >= (1u << 16)) {
            int err = WriteAll(fd_, bytes);
            if (err != 0) {
                Discard();
                ThrowSystemError("Cannot write", target_, err);
            }
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFileWriter::Finish() {
    if (fd_ < 0) {
        throw PlatformError("Cannot save \"" + target_.string() + "\": the file is closed");
    }
    FlushBuffer();
    unsigned mode = mode_;
    if (!modeSet_) {
        // Only a file hands its mode on: a folder or a device standing in
        // the target's place does not make the new file executable.
        struct stat st {};
        if (::fstatat(folderFd_, AtName(target_).c_str(), &st,
                      folderFd_ == AT_FDCWD ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
    }
    auto fail = [this](const char* what, int err) {
        Discard();
        ThrowSystemError(what, target_, err);
    };
    if (::fchmod(fd_, mode) != 0) {
        fail("Cannot set the permissions of", errno);
    }
    CallHook("before-fsync");
    if (sync_ && ::fsync(fd_) != 0) {
        fail("Cannot write", errno);
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        fail("Cannot write", errno);
    }
    fd_ = -1;
    CallHook("before-rename");
}

bool AtomicFileWriter::Rename() {
    if (::renameat(folderFd_, AtName(tempPath_).c_str(), folderFd_, AtName(target_).c_str()) != 0) {
        return false;
    }
    committed_ = true;
    tempPath_.clear();
    if (sync_) {
        if (folderFd_ != AT_FDCWD)
            (void)::fsync(folderFd_);
        else
            SyncFolder(FolderOf(target_));
    }
    return true;
}

void AtomicFileWriter::Commit() {
    Finish();
    if (!Rename()) {
        int err = errno;
        Discard();
        ThrowSystemError("Cannot save", target_, err);
    }
}

bool AtomicFileWriter::CommitOrKeep() {
    Finish();
    if (Rename()) {
        return true;
    }
    committed_ = true; // the finished file now belongs to the caller
    return false;
}

} // namespace platform
