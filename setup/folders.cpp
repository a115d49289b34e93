#include "setup/folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/pathnames.h"
#include "platform/systemfolders.h"
#include "platform/tempfolder.h"
#include "setup/packagenames.h"
#include "setup/packagereader.h"
#include "setup/setuperrors.h"
#include "setup/uistrings.h"

namespace setup {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CheckListable(const std::string& path) {
    for (char c : path)
        if (c == '\n' || c == '\r' || c == '\t')
            throw ESetupError("The path " + path + " cannot be recorded for the next start.");
}

} // namespace

bool ForceFolders(const std::string& input) {
    std::string folder = platform::ExcludeTrailingSeparator(input, platform::kNativeSeparators);
    if (folder.empty() || folder == "/" || IsDirectory(folder))
        return true;
    std::string parent = ExtractFileDir(folder);
    if (parent == folder || parent == ".")
        return false;
    if (!ForceFolders(parent))
        return false;
    if (::mkdir(folder.c_str(), 0755) == 0)
        return true;
    return errno == EEXIST && IsDirectory(folder);
}

const std::string* DeepestRoot(const std::string& path, const std::vector<std::string>& roots) {
    const std::string* deepest = nullptr;
    for (const auto& r : roots)
        if (IsPathUnder(path, r) && (!deepest || r.size() > deepest->size()))
            deepest = &r;
    return deepest;
}

namespace {

[[noreturn]] void FolderError(const std::string& folder, const std::string& reason,
                              const TUiStrings* ui) {
    // The reason follows the package's sentence rather than standing inside
    // it, whatever that sentence says after the folder.
    std::string because = reason;
    if (!because.empty() && because.back() != '.')
        because += '.';
    std::string text;
    if (ui != nullptr && !ui->Get(ui::kFolderError).empty())
        text = ui->Format(ui::kFolderError, {folder}) + " " + because + "\r\r" +
               ui->Get(ui::kFileErrorClosing);
    else
        text = "The folder " + folder + " could not be created. " + because;
    throw ESetupError(text);
}

} // namespace

TFd::~TFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

int OpenTargetFolder(const std::string& folder, const TUiStrings* ui,
                     const std::vector<std::string>& roots) {
    return TTargetFolders(roots, ui).Open(folder);
}

TTargetFolders::~TTargetFolders() {
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
    if (heldFd_ >= 0)
        ::close(heldFd_);
}

int TTargetFolders::Reach(const std::string& folder) {
    const std::string path = NormalisePath(folder);
    if (heldFd_ >= 0 && path == heldFolder_) {
        // One look from the root: a link on the way is followed by it, but
        // only the very folder held passes, and that is where the files go.
        struct stat st {};
        const int rootFd = fds_[heldRoot_];
        if (heldBelow_.empty() ||
            (::fstatat(rootFd, heldBelow_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISDIR(st.st_mode) && st.st_dev == heldDevice_ && st.st_ino == heldInode_))
            return heldFd_;
    }
    if (heldFd_ >= 0)
        ::close(heldFd_);
    heldFd_ = -1;
    heldFd_ = Open(folder);
    struct stat st {};
    ::fstat(heldFd_, &st);
    heldFolder_ = path;
    heldRoot_ = lastRoot_;
    const std::string& root = roots_[heldRoot_];
    heldBelow_ =
        path.size() <= root.size() ? std::string() : path.substr(root == "/" ? 1 : root.size() + 1);
    heldDevice_ = st.st_dev;
    heldInode_ = st.st_ino;
    return heldFd_;
}

int TTargetFolders::Open(const std::string& folder) {
    const std::string path = NormalisePath(folder);
    const std::string* root = nullptr;
    const bool sameAsLast = !path.empty() && path == lastFolder_;
    if (sameAsLast) {
        root = &roots_[lastRoot_];
    } else {
        root = path.empty() ? nullptr : DeepestRoot(path, roots_);
        if (!root)
            FolderError(folder, "It lies outside the folders of the installation", ui_);
        lastFolder_ = path;
        lastRoot_ = static_cast<std::size_t>(root - roots_.data());
    }
    int& rootFd = fds_[static_cast<std::size_t>(root - roots_.data())];
    if (rootFd < 0) {
        if (!ForceFolders(*root) ||
            (rootFd = ::open(root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
            FolderError(folder, std::strerror(errno), ui_);
    }
    const std::string_view below =
        path.size() <= root->size()
            ? std::string_view()
            : std::string_view(path).substr(*root == "/" ? 1 : root->size() + 1);
    int fd = -1;
    try {
        fd = platform::OpenFolderBelowAt(rootFd, *root, below, true);
    } catch (const std::exception& e) {
        FolderError(folder, e.what(), ui_);
    }
    if (firstOpen_ && opened_.insert(path).second) {
        try {
            firstOpen_(fd, path);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    return fd;
}

void TTargetFolders::OnFirstOpen(TFirstOpen firstOpen) {
    firstOpen_ = std::move(firstOpen);
    opened_.clear();
    lastFolder_.clear();
}

void CreateFolder(const std::string& folder, const TUiStrings* ui,
                  const std::vector<std::string>& roots) {
    ::close(OpenTargetFolder(folder, ui, roots));
}

TFolderRunLock::TFolderRunLock(int folderFd, const std::string& folder, const TWaiting& waiting) {
    const std::string path = platform::IncludeTrailingSeparator(folder) + kFolderLockName;
    folderFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (folderFd_ < 0)
        platform::ThrowSystemError("Cannot open the folder", folder, errno);
    const auto started = std::chrono::steady_clock::now();
    try {
        for (;;) {
            struct stat held {};
            fd_ = platform::OpenLockFileAt(folderFd_, path, "The lock file", &held);
            while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR)
                    platform::ThrowSystemError("Cannot lock", path, errno);
                waiting(std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                            .count());
                ::usleep(100 * 1000);
            }
            // The run before may have removed the file as it let go: the
            // lock counts only on the file that still has the name.
            struct stat named {};
            if (::fstatat(folderFd_, kFolderLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_ino == held.st_ino && named.st_dev == held.st_dev)
                return;
            ::close(fd_);
            fd_ = -1;
        }
    } catch (...) {
        if (fd_ >= 0)
            ::close(fd_);
        ::close(folderFd_);
        throw;
    }
}

TFolderRunLock::~TFolderRunLock() {
    // Removed while still held, so the next run never locks a file that
    // no longer has the name.
    ::unlinkat(folderFd_, kFolderLockName, 0);
    ::close(fd_);
    ::close(folderFd_);
}

void RemoveEmptyFolders(const std::string& input, const std::vector<std::string>& roots) {
    std::string folder = NormalisePath(input);
    while (!folder.empty() && folder != "/") {
        std::string base;
        for (const auto& root : roots) {
            std::string r = NormalisePath(root);
            if (r.empty() || r == folder)
                return; // a root itself stays
            if (IsPathUnder(folder, r) && r.size() > base.size())
                base = r;
        }
        if (base.empty())
            return;
        // Removed by name in its parent as opened from the root, so a link
        // put in the way on the path never leads the removal elsewhere.
        int parent = -1;
        try {
            parent = platform::OpenFolderBelow(base, ExtractFileDir(folder), false);
        } catch (const std::exception&) {
            return;
        }
        const std::string name = ExtractFileName(folder);
        const bool removed = ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
        ::close(parent);
        if (!removed)
            return;
        folder = ExtractFileDir(folder);
    }
}

TPendingFileOperations::TPendingFileOperations(const platform::SystemRoots& roots)
    : listPath_(roots.pendingRenames.string()), confinedTo_(roots.sandbox.string()) {}

namespace {

constexpr const char* kListName = "The list of file operations for the next start";

// An exclusive flock on a folder held open: one run at a time changes the
// list kept in it.
class TFolderLock {
public:
    explicit TFolderLock(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~TFolderLock() { ::flock(fd_, LOCK_UN); }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int fd_;
};

} // namespace

int TPendingFileOperations::OpenListFolder(bool create) const {
    const std::string folder = ExtractFileDir(listPath_);
    // Inside a sandbox from the sandbox through real folders only (its own
    // folder is made there anyway); else by its path.
    if (!confinedTo_.empty())
        return platform::OpenFolderBelow(confinedTo_, folder, true);
    if (create)
        ForceFolders(folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && !(errno == ENOENT && !create))
        platform::ThrowSystemError("Cannot open the folder", folder, errno);
    return fd;
}

void TPendingFileOperations::AddRename(const std::string& source, const std::string& target) {
    CheckListable(source);
    CheckListable(target);
    const TFd folder(OpenListFolder(true));
    const TFolderLock lock(folder.Get());
    // One replacement per target: a later run's file takes the place of an
    // earlier run's, whose temporary file goes, so runs that each find the
    // target in the way do not pile up files and lines.
    std::vector<Entry> entries;
    for (auto& e : EntriesIn(folder.Get())) {
        if (!e.rename || e.target != target) {
            entries.push_back(std::move(e));
            continue;
        }
        if (e.source != source)
            RemoveEarlierReplacement(e.source, target);
    }
    entries.push_back(Entry{true, source, target});
    SaveIn(folder.Get(), entries);
}

void TPendingFileOperations::RemoveEarlierReplacement(const std::string& source,
                                                      const std::string& target) const {
    // Only a temporary file of ours beside the target, never anything the
    // list may have been made to name.
    const std::string folder = ExtractFileDir(target);
    const std::string name = source.substr(source.rfind('/') + 1);
    if (ExtractFileDir(source) != folder || name.rfind(kTempPrefix, 0) != 0)
        return;
    int fd = -1;
    try {
        fd = confinedTo_.empty() ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : platform::OpenFolderBelow(confinedTo_, folder, false);
    } catch (const std::exception&) {
        return;
    }
    const TFd dir(fd);
    struct stat st {};
    if (fd >= 0 && ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
        ::unlinkat(fd, name.c_str(), 0);
}

void TPendingFileOperations::AddDelete(const std::string& path) {
    CheckListable(path);
    const TFd folder(OpenListFolder(true));
    const TFolderLock lock(folder.Get());
    auto entries = EntriesIn(folder.Get());
    entries.push_back(Entry{false, path, {}});
    SaveIn(folder.Get(), entries);
}

std::vector<TPendingFileOperations::Entry> TPendingFileOperations::Entries() const {
    const TFd folder(OpenListFolder(false));
    return EntriesIn(folder.Get());
}

std::vector<TPendingFileOperations::Entry> TPendingFileOperations::EntriesIn(int folderFd) const {
    std::vector<Entry> entries;
    if (folderFd < 0)
        return entries;
    // Never through a link, and never waiting on a FIFO in its place.
    const std::optional<std::string> text =
        platform::ReadRegularFileAt(folderFd, listPath_, kListName);
    if (!text)
        return entries;
    for (const std::string& line : SplitLines(*text)) {
        if (line.size() > 2 && line[0] == 'R' && line[1] == '\t') {
            std::size_t tab = line.find('\t', 2);
            if (tab != std::string::npos)
                entries.push_back(Entry{true, line.substr(2, tab - 2), line.substr(tab + 1)});
        } else if (line.size() > 2 && line[0] == 'D' && line[1] == '\t') {
            entries.push_back(Entry{false, line.substr(2), {}});
        }
    }
    return entries;
}

void TPendingFileOperations::SaveIn(int folderFd, const std::vector<Entry>& entries) const {
    std::string text;
    for (const auto& e : entries)
        text += e.rename ? "R\t" + e.source + "\t" + e.target + "\n" : "D\t" + e.source + "\n";
    // Written in its folder as held open.
    platform::AtomicFileWriter writer(folderFd, listPath_, std::string_view());
    writer.Write(text);
    writer.Commit();
}

namespace {

// The root a listed path lies in when it may be changed: a normal absolute
// path strictly inside one of `roots`; else null. That it is reached
// through real folders only is left to opening its folder from the root.
const std::string* RootToChange(const std::string& path, const std::vector<std::string>& roots) {
    std::string norm = NormalisePath(path);
    if (norm.empty() || norm != path || norm[0] != '/')
        return nullptr;
    const std::string* root = nullptr;
    for (const auto& r : roots)
        if (IsPathUnder(norm, r) && norm != NormalisePath(r) && (!root || r.size() > root->size()))
            root = &r;
    return root;
}

} // namespace

std::size_t TPendingFileOperations::Apply(const std::vector<std::string>& roots) {
    const TFd listFolder(OpenListFolder(false));
    if (listFolder.Get() < 0)
        return 0;
    const TFolderLock lock(listFolder.Get());
    std::vector<Entry> entries = EntriesIn(listFolder.Get());
    if (entries.empty())
        return 0;
    std::vector<Entry> left;
    std::size_t done = 0;
    for (const auto& e : entries) {
        // Only what a run of ours could have listed: a replacement beside
        // its target, inside the folders it may change. Anything else is
        // dropped unread.
        const std::string* root = RootToChange(e.source, roots);
        bool allowed =
            root && (!e.rename || (RootToChange(e.target, roots) &&
                                   ExtractFileDir(e.source) == ExtractFileDir(e.target)));
        if (!allowed)
            continue;
        // Done in the folder as opened from its root through real folders
        // only: an entry whose folder a link stands in for is dropped.
        int fd = -1;
        try {
            fd = platform::OpenFolderBelow(*root, ExtractFileDir(e.source), false);
        } catch (const std::exception&) {
            continue;
        }
        const TFd folder(fd);
        const std::string source = e.source.substr(e.source.rfind('/') + 1);
        bool ok = e.rename ? ::renameat(fd, source.c_str(), fd,
                                        e.target.substr(e.target.rfind('/') + 1).c_str()) == 0
                           : (::unlinkat(fd, source.c_str(), 0) == 0 || errno == ENOENT);
        if (ok)
            ++done;
        else if (!(e.rename && errno == ENOENT)) // a replacement that is gone has nothing to do
            left.push_back(e);
    }
    SaveIn(listFolder.Get(), left);
    return done;
}

std::vector<std::string> PendingOperationRoots(const platform::SystemRoots& roots) {
    if (!roots.sandbox.empty())
        return {NormalisePath(roots.sandbox.string())};
    std::vector<std::string> folders;
    auto add = [&](const std::filesystem::path& p) {
        std::string n = NormalisePath(p.string());
        if (!n.empty() && n != "/")
            folders.push_back(n);
    };
    for (const auto& v : platform::SystemFolderVariables(roots))
        add(v.path);
    add(roots.temp);
    add(platform::SystemTempDirectory());
    return folders;
}

std::size_t ApplyPendingFileOperations(const platform::SystemRoots& roots) {
    if (roots.pendingRenames.empty())
        return 0;
    return TPendingFileOperations(roots).Apply(PendingOperationRoots(roots));
}

std::string ReplaceFileOnReboot(const std::string& target, TPendingFileOperations& pending) {
    std::filesystem::path temp;
    try {
        ::close(
            platform::CreateUniqueFile(ExtractFileDir(target), kTempPrefix, ".tmp", 0644, temp));
    } catch (const std::exception& e) {
        throw ESetupError("The file " + target + " cannot be replaced (" + e.what() + ").");
    }
    pending.AddRename(temp.string(), target);
    return temp.string();
}

TRemoval RemoveFileFrom(const std::string& from, const std::string& path,
                        TPendingFileOperations& pending, const std::vector<std::string>& roots,
                        bool laterWhenBusy) {
    const std::string folder = ExtractFileDir(path);
    int fd = -1;
    try {
        fd = !from.empty() ? platform::OpenFolderBelow(from, folder, false)
                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } catch (const std::exception&) {
        return TRemoval::Kept;
    }
    if (fd < 0)
        return TRemoval::Kept;
    const TFd dir(fd);
    const std::string name = ExtractFileName(path);
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
        return TRemoval::Kept;
    if (::unlinkat(fd, name.c_str(), 0) == 0) {
        RemoveEmptyFolders(folder, roots);
        return TRemoval::Removed;
    }
    if (!laterWhenBusy)
        return TRemoval::Kept;
    pending.AddDelete(path);
    return TRemoval::Listed;
}

void DeleteFileOrOnReboot(const std::string& path, TPendingFileOperations& pending,
                          const std::vector<std::string>& roots) {
    const std::string* root = DeepestRoot(NormalisePath(path), roots);
    RemoveFileFrom(root ? *root : std::string(), path, pending, roots, true);
}

} // namespace setup
