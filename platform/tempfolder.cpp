#include "platform/tempfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/systemfolders.h"

namespace platform {

namespace {

// Keeps only bytes that are safe in a single file name.
std::string SafeComponent(std::string_view hint) {
    size_t slash = hint.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        hint.remove_prefix(slash + 1);
    }
    std::string name;
    for (char c : hint) {
        unsigned char u = static_cast<unsigned char>(c);
        name += (u < 0x20 || c == ':' || u == 0x7F) ? '_' : c;
    }
    if (name.empty() || name == "." || name == "..") {
        name = "file";
    }
    if (name.size() > 200) {
        name.resize(200);
    }
    return name;
}

// Hands `each` the name and type (d_type) of every entry of the open
// folder `fd` but "." and ".."; a listing cut short by memory stops there.
template <class Each> void ForEachEntry(int fd, Each each) noexcept {
    const int listFd = ::dup(fd);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    try {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                each(name, entry->d_type);
        }
    } catch (const std::bad_alloc&) {
    }
    ::closedir(dir);
}

// Removes the files of the open folder `fd` and, below it, of its
// subfolders (not the subfolders themselves), entry by entry relative to the
// folder and never through a link. A make's folder holds thousands of pages:
// most of the work of removing a file, above all one whose data has reached
// the disk, is done outside the folder's lock, so several threads share it.
void EmptyFolder(int fd, int depth) noexcept {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // An entry of unknown type is left for the careful pass.
    ForEachEntry(fd, [&](std::string_view name, unsigned char type) {
        if (type == DT_DIR)
            folders.emplace_back(name);
        else if (type != DT_UNKNOWN)
            files.emplace_back(name);
    });
    auto unlinkEvery = [fd, &files](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < files.size(); i += step)
            ::unlinkat(fd, files[i].c_str(), 0);
    };
    constexpr std::size_t kFilesPerThread = 256;
    const std::size_t threads =
        std::max<std::size_t>(1, std::min<std::size_t>({4, std::thread::hardware_concurrency(),
                                                        files.size() / kFilesPerThread}));
    std::vector<std::thread> helpers;
    std::size_t share = 1;
    try {
        for (; share < threads; ++share)
            helpers.emplace_back(unlinkEvery, share, threads);
    } catch (const std::system_error&) {
    }
    // The shares no helper could take are this thread's, with its own.
    for (; share < threads; ++share)
        unlinkEvery(share, threads);
    unlinkEvery(0, threads);
    for (std::thread& helper : helpers)
        helper.join();
    if (depth >= 16)
        return;
    for (const std::string& name : folders) {
        const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            EmptyFolder(sub, depth + 1);
            ::close(sub);
        }
    }
}

// Removes the folders below the open folder `fd`, once EmptyFolder has
// removed their files, never through a link.
void RemoveSubfolders(int fd, int depth) noexcept {
    if (depth >= 16)
        return;
    std::vector<std::string> folders;
    ForEachEntry(fd, [&](std::string_view name, unsigned char) { folders.emplace_back(name); });
    for (const std::string& name : folders) {
        const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            EmptyFolder(sub, 0);
            RemoveSubfolders(sub, depth + 1);
            ::close(sub);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0); // an entry EmptyFolder did not know
        }
    }
}

} // namespace

std::filesystem::path SystemTempDirectory() {
    // A sandboxed run keeps its temporary files inside the sandbox too.
    const SystemRoots& roots = DefaultSystemRoots();
    if (!roots.sandbox.empty()) {
        // Never through a link planted below the sandbox (PlatformError).
        CreateFolderBelow(roots.sandbox, roots.temp);
        return roots.temp;
    }
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        struct stat st {};
        if (::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode)) {
            return tmp;
        }
    }
    return "/tmp";
}

TempFolder::TempFolder(std::string_view prefix) : TempFolder(prefix, SystemTempDirectory()) {}

TempFolder::TempFolder(std::string_view prefix, const std::filesystem::path& parent) {
    std::string safePrefix = SafeComponent(prefix);
    std::string pattern = (parent / (safePrefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ThrowSystemError("Cannot create a temporary folder in", parent, errno);
    }
    // mkdtemp already uses 0700; say so explicitly in case of an odd libc.
    ::chmod(pattern.c_str(), 0700);
    path_ = pattern;
}

TempFolder::TempFolder(std::string_view prefix, int parentFd, const std::filesystem::path& parent) {
    parentFd_ = ::fcntl(parentFd, F_DUPFD_CLOEXEC, 0);
    if (parentFd_ < 0)
        ThrowSystemError("Cannot create a temporary folder in", parent, errno);
    const std::string safePrefix = SafeComponent(prefix);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = safePrefix + "-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        if (::mkdirat(parentFd_, name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        fd_ = ::openat(parentFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0)
            break;
        ::fchmod(fd_, 0700);
        name_ = name;
        path_ = parent / name;
        return;
    }
    const int err = errno;
    ::close(parentFd_);
    parentFd_ = -1;
    ThrowSystemError("Cannot create a temporary folder in", parent, err);
}

TempFolder::~TempFolder() {
    Remove();
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::move(other.path_)), parentFd_(other.parentFd_), fd_(other.fd_),
      name_(std::move(other.name_)) {
    other.path_.clear();
    other.parentFd_ = other.fd_ = -1;
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::move(other.path_);
        parentFd_ = other.parentFd_;
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        other.path_.clear();
        other.parentFd_ = other.fd_ = -1;
    }
    return *this;
}

void TempFolder::Remove() noexcept {
    if (path_.empty()) {
        return;
    }
    if (fd_ >= 0) {
        EmptyFolder(fd_, 0);
        RemoveSubfolders(fd_, 0);
        ::close(fd_);
        ::unlinkat(parentFd_, name_.c_str(), AT_REMOVEDIR);
        ::close(parentFd_);
        fd_ = parentFd_ = -1;
        path_.clear();
        return;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        EmptyFolder(fd, 0);
        ::close(fd);
    }
    // The folders themselves, and whatever the quick pass left.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

std::filesystem::path TempFolder::NewFile(std::string_view nameHint) {
    return NewFile(nameHint, [](std::string_view stem, std::string_view extension, unsigned n) {
        return std::string(stem) + "-" + std::to_string(n) + std::string(extension);
    });
}

std::filesystem::path TempFolder::NewFile(std::string_view nameHint, const NameVariant& variant) {
    return NewFile(nameHint, variant, nullptr);
}

std::filesystem::path TempFolder::NewFile(std::string_view nameHint, const NameVariant& variant,
                                          int* openFd) {
    if (path_.empty()) {
        throw PlatformError("The temporary folder has already been removed");
    }
    const std::string name = SafeComponent(nameHint);
    std::string stem = name;
    std::string extension;
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    for (unsigned attempt = 0; attempt < 10000; ++attempt) {
        std::string candidate = name;
        if (attempt > 0) {
            candidate = variant(stem, extension, attempt);
        }
        std::filesystem::path file = path_ / candidate;
        int fd = ::openat(fd_ >= 0 ? fd_ : AT_FDCWD, fd_ >= 0 ? candidate.c_str() : file.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (openFd)
                *openFd = fd;
            else
                ::close(fd);
            return file;
        }
        if (errno != EEXIST) {
            ThrowSystemError("Cannot create the temporary file", file, errno);
        }
    }
    ThrowSystemError("Cannot create a temporary file in", path_, EEXIST);
}

} // namespace platform
