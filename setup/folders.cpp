#include "setup/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
}

int TTargetFolders::Open(const std::string& folder) {
    const std::string path = NormalisePath(folder);
    const std::string* root = nullptr;
    if (!path.empty() && path == lastFolder_) {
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
    try {
        return platform::OpenFolderBelowAt(rootFd, *root, below, true);
    } catch (const std::exception& e) {
        FolderError(folder, e.what(), ui_);
    }
}

void CreateFolder(const std::string& folder, const TUiStrings* ui,
                  const std::vector<std::string>& roots) {
    ::close(OpenTargetFolder(folder, ui, roots));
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

void TPendingFileOperations::AddRename(const std::string& source, const std::string& target) {
    CheckListable(source);
    CheckListable(target);
    // One replacement per target: a later run's file takes the place of an
    // earlier run's, whose temporary file goes, so runs that each find the
    // target in the way do not pile up files and lines.
    std::vector<Entry> entries;
    for (auto& e : Entries()) {
        if (!e.rename || e.target != target) {
            entries.push_back(std::move(e));
            continue;
        }
        if (e.source != source)
            RemoveEarlierReplacement(e.source, target);
    }
    entries.push_back(Entry{true, source, target});
    Save(entries);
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
    auto entries = Entries();
    entries.push_back(Entry{false, path, {}});
    Save(entries);
}

std::vector<TPendingFileOperations::Entry> TPendingFileOperations::Entries() const {
    std::vector<Entry> entries;
    std::error_code ec;
    if (!std::filesystem::exists(listPath_, ec))
        return entries;
    std::string text = platform::ReadFileBytes(listPath_);
    for (const std::string& line : SplitLines(text)) {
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

void TPendingFileOperations::Save(const std::vector<Entry>& entries) const {
    std::string text;
    for (const auto& e : entries)
        text += e.rename ? "R\t" + e.source + "\t" + e.target + "\n" : "D\t" + e.source + "\n";
    if (confinedTo_.empty()) {
        ForceFolders(ExtractFileDir(listPath_));
        platform::WriteFileAtomic(listPath_, text);
        return;
    }
    // Written in its folder as opened from the sandbox.
    const TFd folder(platform::OpenFolderBelow(confinedTo_, ExtractFileDir(listPath_), true));
    platform::AtomicFileWriter writer(folder.Get(), listPath_, std::string_view());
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
    std::vector<Entry> entries = Entries();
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
    Save(left);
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
    std::error_code ec;
    if (!std::filesystem::exists(roots.pendingRenames, ec))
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

void DeleteFileOrOnReboot(const std::string& path, TPendingFileOperations& pending,
                          const std::vector<std::string>& roots) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (::unlink(path.c_str()) == 0) {
        RemoveEmptyFolders(ExtractFileDir(path), roots);
        return;
    }
    pending.AddDelete(path);
}

} // namespace setup
