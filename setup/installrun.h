#pragma once
// The installation run: installs the files of the selected components and
// the uninstaller, creates launchers for shortcuts and Internet shortcuts,
// keeps shared-file counts, writes the package's registry entries, the
// uninstall registration and the file types, self-registers libraries, and
// records every step in the installation log. Everything it shows or asks
// goes through the messenger seam: one progress step per section, and a
// Yes/No question after an error inside a section.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/folders.h"
#include "setup/installlog.h"
#include "setup/packagetables.h"
#include "setup/targetwriter.h"

namespace components {
class IMessenger;
class TProgressScope;
} // namespace components

namespace platform {
class Registry;
struct SystemRoots;
} // namespace platform

namespace setup {

class TSetupPackage;

struct TCopyData {
    std::string target;
    std::uint16_t fileIndex = 0;
    bool shared = false;
    std::uint8_t replaceRule = 0;
    bool notLogged = false;
    bool registerAfterCopy = false;
};

struct TShortcutData {
    std::uint16_t targetIndex = 0;
    std::uint16_t iconFile = 0xFFFF;
    std::string linkPath; // the folder + the target's name with ".lnk"
    std::string name;
    std::string description;
    std::string arguments;
    std::uint8_t iconIndex = 0;
};

struct TURLData {
    std::string url;
    std::string name;
    std::string path; // the folder + name + ".url"
    std::uint16_t iconFile = 0xFFFF;
    std::uint8_t iconIndex = 0;
};

struct TInstallResult {
    bool completed = false;    // the run reached its end
    bool aborted = false;      // ended by the user's No (or EAbortInstallation)
    bool rebootNeeded = false; // a file waits for the next start
    bool errorAsked = false;   // the user was asked whether to continue
    std::string logPath;
    bool invalidPackage = false; // refused before anything was written
    // An error outside the sections, without the package's error
    // introduction (whoever shows it puts that first).
    std::string errorMessage;
    std::vector<std::string> launchers; // the launchers written
    // The path each file index was installed to; empty: not installed.
    std::vector<std::string> targets;
};

// Packed DOS date and time <-> local time.
std::time_t DosDateToTime(std::uint32_t dosDate);
// The same for a packaged file's date, remembered from one file to the next
// (the files of a package mostly share a few dates).
std::time_t PackagedTime(std::uint32_t dosDate);
// The 64-bit file version of a file's version resource (the fixed file
// information block), false when it has none.
bool ReadFileVersion(const std::string& path, std::uint64_t& version);
// The same from an open file, read from where it stands.
bool ReadFileVersionFrom(int fd, std::uint64_t& version);
// Whether the existing target is older than the packaged file: by version
// when both have one (unsigned 64-bit), else by date. These three read the
// target by its last name in `folderFd` when one is given.
bool IsOlderFile(const std::string& target, std::uint32_t packagedDate, bool packagedHasVersion,
                 std::uint64_t packagedVersion, int folderFd = kByPath);
// Whether the target has exactly the packaged size and CRC-32.
bool IsSameFile(const std::string& target, std::uint32_t size, std::uint32_t crc,
                int folderFd = kByPath);
// Whether an existing target stays as it is: by the replace rule (never,
// or older only) and when it already is the packaged file.
bool KeepsExistingTarget(const std::string& target, bool exists, std::uint8_t replaceRule,
                         const TPackageFile& file, int folderFd = kByPath);
// The expanded path of a top-level folder of an installed component;
// EInvalidPackage when it could not be expanded.
const std::string& InstalledFolderPath(const TComponentFolder& folder);
// The file to install for a file item of a folder at `folderPath`; checks
// the item's index and the file's name (EInvalidPackage).
TCopyData CopyDataFor(const std::string& folderPath, const TComponentFolder& folder,
                      const TCopyItem& item, const std::vector<TPackageFile>& table);
// Every component's folders, chosen or not, checked before the first file:
// each top-level folder expands (its variable is defined and it stays below
// that variable's folder), each sub-folder and file name is one safe name,
// each file index exists. EInvalidPackage at the first that is bad.
void CheckComponentFolders(const TPackageTables& tables);
// Adds a file to a list kept sorted by file index (equal indices keep their
// order).
void InsertByFileIndex(std::vector<TCopyData>& files, const TCopyData& data);
// Opens the target's folder from its root (made where missing, never
// through a link, see OpenTargetFolder) and makes an existing target in it
// writable when it is read-only. Returns the folder's descriptor: the file
// is written in that folder by its last name, whatever takes the place of
// a folder on the way meanwhile.
int PrepareTarget(const std::string& target, bool exists, const TSetupPackage& package);
// Makes the target, a file in `folderFd`, writable when it is read-only.
void MakeTargetWritable(int folderFd, const std::string& target);

// A seam for tests: called at points of a run where an outside change
// matters ("file" once each file is in place, with the number of files so
// far; "progress" as a step's gauge moves, with its position, bytes in the
// files step; "registry" before the registry entries; "launcher" before
// each launcher, with the number written so far; "waiting" while another
// run holds the application folder, with the milliseconds waited). Empty:
// none.
using TRunPointHook = std::function<void(const std::string& point, std::size_t count)>;
void SetRunPointHook(TRunPointHook hook);
// The question after an error inside a step of a run: the package's error
// introduction, the message and whether to go on (Yes/No, error icon).
// True for Yes.
bool ConfirmContinue(const TSetupPackage& package, components::IMessenger& messenger,
                     const std::string& message);
// After an error inside a step of a run: sets `errorAsked` and asks whether
// to go on; No throws EAbortInstallation.
void GoOnAfterError(const TSetupPackage& package, components::IMessenger& messenger,
                    const std::string& message, bool& errorAsked);
// Installs one file with `install`; an error in it is answered as
// GoOnAfterError does. True when the file is in place afterwards: installed,
// kept, or an earlier copy that the failed write left.
bool InstallOrGoOn(const TSetupPackage& package, components::IMessenger& messenger,
                   const std::string& target, bool& errorAsked,
                   const std::function<void()>& install);
// Sets the executable bits (where readable) of an ELF file or a script.
bool MarkExecutableIfProgram(const std::string& path);

// How a run waits for another run that holds its application folder.
struct TFolderWait {
    int limitSeconds = -1; // then it ends with an error; -1: as long as it takes
    bool announce = false; // also say so once on the messenger's warning line
};

class TInstallRun {
public:
    // `previous` is what ReadPreviousInstallLog found (default: nothing).
    TInstallRun(TSetupPackage& package, platform::Registry& registry,
                const platform::SystemRoots& roots, components::IMessenger& messenger,
                TPreviousInstall previous = {});

    TInstallResult Run();

    // For tests: a fixed install date ("yyyymmdd") in the uninstall entry.
    void SetInstallDate(std::string date) { installDate_ = std::move(date); }
    // The run holds its application folder (TFolderRunLock) from before it
    // chooses the log's name to its end; while another run holds it, this
    // one waits (the wizard's Abort and a stop signal end the wait).
    void SetFolderWait(TFolderWait wait) { folderWait_ = wait; }

    const std::vector<TCopyData>& Files() const { return files_; }
    const std::vector<TShortcutData>& Shortcuts() const { return shortcuts_; }
    const std::vector<TURLData>& Urls() const { return urls_; }

private:
    void Collect();
    void CollectFolderItems(const std::string& folderPath, const TComponentFolder& folder,
                            bool topLevel);
    void InstallFiles();
    // False when the file waits for the next start under a temporary name.
    bool InstallFile(const TCopyData& data, bool exists, int folderFd);
    void UpdateSharedCount(const TCopyData& data, bool existed);
    void CreateShortcuts();
    void WriteLauncher(const std::string& path, const std::string& text);
    void RemoveOldFiles();
    // The folders the run may remove files in (RemovalRoots) and those it
    // opens their folders from (the trusted roots): worked out once for
    // many files.
    struct TRemovalPlaces {
        std::vector<std::string> roots;
        std::vector<std::string> trusted;
    };
    TRemovalPlaces RemovalPlaces() const;
    // Removes a file of the installation's folders by its name in its
    // folder as opened from its root; true when it is gone, or (with
    // `laterWhenBusy`) listed for removal at the next start.
    bool RemoveFile(const std::string& path, bool laterWhenBusy, const TRemovalPlaces& places);
    // Waits for, then takes, the lock on the application folder (made
    // where missing, never through a planted link).
    void LockAppFolder();
    // Removes what killed runs left in a folder this run writes in.
    void RemoveLeftovers(int folderFd, const std::string& folder);
    // The log could not be written, so nothing would record what this run
    // did: what it made goes again and its registry changes are dropped
    // (unless they were saved already).
    void UndoRun(const std::string& logProblem);
    // Notes a file this run put in place: new (`existed` false) or replaced.
    void NoteWritten(const std::string& path, bool existed);
    // Walks the registry table; without `write` it only checks it (before
    // anything is installed) and throws EInvalidPackage where it is bad.
    void WriteRegistryEntries(bool write = true);
    // The levels of one root block of the registry table, from `pos`.
    void WriteRegistryLevels(int root, std::size_t& pos, bool write);
    // Every table and name the run will use, checked before the first
    // file is written: EInvalidPackage when one is bad.
    void CheckTables();
    void WriteFileTypes();
    void RegisterLibraries();
    void LogInstalled(const std::string& path);
    // A native path as a log line (Windows-1252).
    void LogPath(const std::string& path);
    // The freedesktop files of the file types this run registers: logged
    // with the installed files so that the uninstaller removes them.
    void LogFileTypeFiles();
    bool WillRegister(const TFileType& type) const;
    // Sections 1-4 of the log. Ending one writes what it still owes (the
    // earlier installation's entries that are still installed, the
    // registry lines) and its end line.
    void BeginLogSection(int section);
    void EndLogSection();
    void WriteRecordedType(const TLoggedFileType& rec);
    void Section(const char* what, const std::function<void()>& body);
    // One row of the progress area: a label (none when empty) and a gauge
    // that Advance moves from 0 to `maximum`; it ends with the scope.
    components::TProgressScope Step(const std::string& label, std::uint64_t maximum);
    void Advance(std::uint64_t amount);
    bool Installed(std::uint16_t index) const;
    std::vector<std::string> RemovalRoots() const;

    TSetupPackage& package_;
    platform::Registry& registry_;
    const platform::SystemRoots& roots_;
    components::IMessenger& messenger_;
    std::uint64_t position_ = 0; // of the current step's gauge
    TPreviousInstall previous_;
    TInstallResult result_;
    TInstallLog log_;
    int openSection_ = 0;   // 0: none
    int sectionsEnded_ = 0; // the last section ended
    bool ending_ = false;   // the run stopped early
    TNoCaseSet logged_;     // the paths written to the log
    std::size_t typesDone_ = 0;
    std::vector<std::string> typeLines_; // the lines of the file type in progress
    bool typeLogged_ = false;
    std::string installDate_;
    std::size_t filesDone_ = 0;
    std::unique_ptr<TTargetFolders> targetFolders_; // made when the run starts
    TFolderWait folderWait_;
    std::unique_ptr<TFolderRunLock> appLock_;
    std::filesystem::file_time_type runStart_;
    // The shared-file counts, read as the files step begins.
    std::optional<std::map<std::string, std::uint32_t, TNoCaseLess>> sharedCounts_;
    bool sharedCountsUnreadable_ = false;
    std::string logProblem_;            // why the log could not be written
    bool registrySaved_ = false;        // the run's registry entries are on disk
    std::vector<std::string> created_;  // the files this run made new
    std::vector<std::string> replaced_; // the files it replaced

    std::vector<TCopyData> files_;
    std::vector<TShortcutData> shortcuts_;
    std::vector<TURLData> urls_;
    std::vector<std::string> registerList_;
    std::vector<std::string> targets_; // per file index; empty = not installed
    TNoCaseSet installed_;
    TNoCaseSet registryLines_;
    std::string windowsFolder_;
    std::string appFolder_;
    bool haveDesktopShortcut_ = false;
    TShortcutData desktopShortcut_;
    std::uint64_t totalSize_ = 0;
};

} // namespace setup
