#pragma once
// File-system routines of the setup engine: creating folder chains,
// removing folders left empty (never above the folder-variable roots), and
// replacing or deleting files at the next start when that cannot be done now.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {
struct SystemRoots;
}

namespace setup {

class TUiStrings;

// Creates the folder and its missing parents; false when that fails.
bool ForceFolders(const std::string& folder);
// The deepest of `roots` (normalised folders) that holds `path`, or null.
const std::string* DeepestRoot(const std::string& path, const std::vector<std::string>& roots);
// Creates `folder` and its missing parents for the installation. The
// deepest of `roots` that holds it is made with ForceFolders; below it each
// folder is made, or must already be a real folder: a symbolic link (or a
// file) there is refused, so a link planted in the target tree cannot lead
// a write elsewhere. A folder under no root is refused. Failures throw
// ESetupError with the package's folder error: UI string 74 formatted with
// the folder, the reason after it, then UI string 70.
void CreateFolder(const std::string& folder, const TUiStrings* ui,
                  const std::vector<std::string>& roots);
// The same, and the folder stays open: the descriptor returned (to be
// closed by the caller) is the folder reached from the root then, so that
// whatever is written in it goes there even when a link takes the place of
// a folder on the way afterwards.
int OpenTargetFolder(const std::string& folder, const TUiStrings* ui,
                     const std::vector<std::string>& roots);

// OpenTargetFolder for a run that opens many folders below the same roots:
// each root is made and opened once, then every folder is opened from its
// root's descriptor (one call where the kernel has openat2).
class TTargetFolders {
public:
    TTargetFolders(std::vector<std::string> roots, const TUiStrings* ui)
        : roots_(std::move(roots)), fds_(roots_.size(), -1), ui_(ui) {}
    ~TTargetFolders();
    TTargetFolders(const TTargetFolders&) = delete;
    TTargetFolders& operator=(const TTargetFolders&) = delete;

    // As OpenTargetFolder: the descriptor is the caller's to close.
    int Open(const std::string& folder);

    // As Open, for a run that writes file after file into one folder: the
    // descriptor stays this object's (the caller does not close it) until
    // a call for another folder. Each call first makes sure the folder
    // that the path leads to from the root is still the one held; when it
    // is not, it is opened anew, which refuses a link on the way.
    int Reach(const std::string& folder);

    // From now on, `firstOpen` is called with each folder (its descriptor
    // and its normal path) the first time Open opens it.
    using TFirstOpen = std::function<void(int fd, const std::string& folder)>;
    void OnFirstOpen(TFirstOpen firstOpen);

private:
    TFirstOpen firstOpen_;
    std::unordered_set<std::string> opened_; // the folders firstOpen_ has seen
    std::vector<std::string> roots_;
    std::vector<int> fds_; // per root; -1 until opened
    const TUiStrings* ui_;
    // The folder opened last and its root: files mostly come folder by
    // folder.
    std::string lastFolder_;
    std::size_t lastRoot_ = 0;
    // The folder Reach holds, and which one it is.
    int heldFd_ = -1;
    std::string heldFolder_;
    std::size_t heldRoot_ = 0; // its root
    std::string heldBelow_;    // its way from its root
    unsigned long heldDevice_ = 0;
    unsigned long heldInode_ = 0;
};

// Owns a descriptor; closes it when it goes.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd();
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};
// The name of the lock file a run keeps in its application folder.
inline constexpr const char* kFolderLockName = "Cargon.lock";

// One run at a time in a folder: an exclusive flock on the lock file
// "Cargon.lock", made and opened in the folder as held open (never through
// a link; anything but a regular file there is refused with
// platform::UnusablePathError), kept until the run ends and then removed.
// The system lets go of the lock of a run that was killed, so a lock file
// such a run left is simply taken by the next.
class TFolderRunLock {
public:
    // While another run holds the lock, `waiting` is called about ten
    // times a second with the seconds waited so far; it may throw to stop
    // waiting.
    using TWaiting = std::function<void(double seconds)>;
    TFolderRunLock(int folderFd, const std::string& folder, const TWaiting& waiting);
    ~TFolderRunLock();
    TFolderRunLock(const TFolderRunLock&) = delete;
    TFolderRunLock& operator=(const TFolderRunLock&) = delete;

private:
    int folderFd_ = -1; // a copy of the caller's
    int fd_ = -1;
};

// Removes `folder` while it is empty, then its parents, stopping at the first
// that cannot be removed and never removing a root or anything outside one.
void RemoveEmptyFolders(const std::string& folder, const std::vector<std::string>& roots);

// The list of renames and deletions deferred to the next start, kept in one
// file (SystemRoots::pendingRenames) and saved through a temporary file;
// read and written in its folder as held open (inside a sandbox, opened from
// it through real folders only), under a lock on that folder while a run
// changes it. A list that is no regular file (a FIFO, say) is refused
// (platform::UnusablePathError), never waited on.
class TPendingFileOperations {
public:
    struct Entry {
        bool rename = false;
        std::string source; // the file to move or delete
        std::string target; // rename only
    };

    explicit TPendingFileOperations(std::string listPath) : listPath_(std::move(listPath)) {}
    // The list of these roots; inside a sandbox its folder is made without
    // following a link below the sandbox.
    explicit TPendingFileOperations(const platform::SystemRoots& roots);

    void AddRename(const std::string& source, const std::string& target);
    void AddDelete(const std::string& path);
    std::vector<Entry> Entries() const;
    // Carries out every entry that can be done now inside `roots` (no
    // link followed below one of them; a rename only beside its target),
    // keeps the rest that may still be done later and drops the others;
    // returns how many were done.
    std::size_t Apply(const std::vector<std::string>& roots);
    const std::string& ListPath() const { return listPath_; }

private:
    // The list's folder held open (made with `create`; -1 when it does not
    // exist): the list is read and saved there by its name only.
    int OpenListFolder(bool create) const;
    std::vector<Entry> EntriesIn(int folderFd) const;
    void SaveIn(int folderFd, const std::vector<Entry>& entries) const;
    void RemoveEarlierReplacement(const std::string& source, const std::string& target) const;
    std::string listPath_;
    std::string confinedTo_;
};

// The folders the listed operations may change: the sandbox when there is
// one, else the scope's system folders and the temporary folders.
std::vector<std::string> PendingOperationRoots(const platform::SystemRoots& roots);
// Carries out the replacements and deletions that an earlier run left for
// the next start (SystemRoots::pendingRenames), inside
// PendingOperationRoots: what `setup` does when it starts on a package and
// after a restart. Linux renames over a file in use, so only an obstacle
// such as a folder in the target's place defers one; what still cannot be
// done stays listed. Returns how many were done.
std::size_t ApplyPendingFileOperations(const platform::SystemRoots& roots);

// A new empty "cgn" temporary file in the target's folder that replaces the
// target at the next start; returns its path.
std::string ReplaceFileOnReboot(const std::string& target, TPendingFileOperations& pending);
// What became of a file to remove.
enum class TRemoval { Kept, Removed, Listed };
// Removes the file `path` by its name in its folder, opened from `from` (a
// folder that holds it) through real folders only, or by the folder's path
// when `from` is empty, so that a link on the way never leads the removal
// elsewhere; then the folders it leaves empty (RemoveEmptyFolders with
// `roots`). A file that cannot be removed now is listed in `pending` for
// the next start with `laterWhenBusy`, else kept, as is a folder and what
// does not exist or cannot be reached so.
TRemoval RemoveFileFrom(const std::string& from, const std::string& path,
                        TPendingFileOperations& pending, const std::vector<std::string>& roots,
                        bool laterWhenBusy);
// Deletes the file now (then removes folders left empty), or at the next start
// when it cannot be deleted now: RemoveFileFrom from the deepest of `roots`
// that holds it. Nothing happens when it does not exist.
void DeleteFileOrOnReboot(const std::string& path, TPendingFileOperations& pending,
                          const std::vector<std::string>& roots);

} // namespace setup
