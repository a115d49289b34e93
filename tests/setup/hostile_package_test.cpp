// Packages and target trees made to reach outside the sandbox: absolute,
// drive-letter and climbing folders, the package's own folder and drive,
// links planted in the target tree and at the sandbox's own folders, a hive
// folder named outside the sandbox, registry keys and values too large for
// the registry. Whatever each does, nothing may appear outside the sandbox
// root: the whole folder that holds it is walked before and after the run.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "components/scriptedmessenger.h"
#include "install_support.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/registry.h"
#include "platform/systemfolders.h"
#include "setup/folders.h"
#include "setup/installrun.h"
#include "setup/setupmain.h"
#include "setup/setupsession.h"
#include "setup/silentrun.h"

using namespace setuptest;
namespace fs = std::filesystem;

namespace {

// parent/box is the sandbox root, parent/pkg holds the package (as a
// download folder would), parent/outside a file that must stay untouched.
// How a row's package is installed.
enum class THow {
    Answers,  // InstallPackage, every question after an error answered No
    GoingOn,  // the same, every such question answered Yes
    Silently, // the silent mode's session, as "setup PACKAGE /silent" runs it
    // The same in a child process, which a stop signal may end:
    // silentStatus is then 128 + the signal.
    SilentlyInChild,
};

class THostileBox {
public:
    // The roots and the hives as the programs find them from VEXLOR_SANDBOX
    // (and VEXLOR_REGISTRY_DIR when `registryDir` is given, relative to the
    // sandbox's parent folder).
    explicit THostileBox(platform::InstallScope scope = platform::InstallScope::User,
                         const std::string& registryDir = {}) {
        std::string pattern = (fs::temp_directory_path() / "bwhostileXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        parent_ = pattern;
        const std::string box = Box();
        roots_ = platform::SystemRoots::FromEnvironment(
            [&box](const std::string& name) {
                return name == "VEXLOR_SANDBOX" ? std::optional<std::string>(box) : std::nullopt;
            },
            nullptr, scope);
        roots_.CreateFolders();
        fs::create_directories(parent_ + "/pkg");
        fs::create_directories(Outside());
        WriteFile(Victim(), "untouched");
        registry_ = platform::OpenFileRegistry(platform::RegistryLocations::FromEnvironment(
            roots_, registryDir.empty() ? std::nullopt
                                        : std::optional<std::string>(parent_ + "/" + registryDir)));
    }
    ~THostileBox() {
        registry_.reset();
        std::error_code ec;
        fs::remove_all(parent_, ec);
    }

    const std::string& Parent() const { return parent_; }
    std::string Box() const { return parent_ + "/box"; }
    std::string Outside() const { return parent_ + "/outside"; }
    std::string Victim() const { return Outside() + "/victim"; }
    std::string AppFolder() const { return roots_.programFiles.string() + "/Demo"; }
    std::string Menu() const { return roots_.programsMenu.string() + "/Demo"; }
    const platform::SystemRoots& Roots() const { return roots_; }
    platform::Registry& Registry() { return *registry_; }

    // Every path below the parent folder, links not followed.
    std::set<std::string> Walk() const {
        std::set<std::string> paths;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(
                 parent_, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            paths.insert(it->path().string());
        return paths;
    }

    setup::TInstallResult Install(const std::string& json, THow how = THow::Answers,
                                  const std::vector<std::string>& faults = {},
                                  const std::string& packageName = "p.exe") {
        std::string package = parent_ + "/pkg/" + packageName;
        BuildPackage(json, package, faults);
        components::TScriptedMessenger messenger =
            how == THow::GoingOn ? GoingOnAfterErrors() : components::TScriptedMessenger();
        if (how == THow::SilentlyInChild) {
            const pid_t child = StartSilently(package);
            int status = 0;
            ::waitpid(child, &status, 0);
            silentStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            setup::TInstallResult result;
            result.completed = silentStatus == 0;
            return result;
        }
        if (how == THow::Silently) {
            setup::TSetupSession session(roots_, *registry_, messenger, parent_ + "/pkg/setup");
            if (folderWait)
                session.SetFolderWait(*folderWait);
            std::ostringstream errors;
            const auto started = std::chrono::steady_clock::now();
            silentStatus = static_cast<int>(setup::RunSilentPackage(session, package, errors));
            silentSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            setup::TInstallResult result;
            result.completed = silentStatus == 0;
            result.errorMessage = errors.str();
            for (const auto kind : {components::TScriptedMessenger::TRecord::Message,
                                    components::TScriptedMessenger::TRecord::Question,
                                    components::TScriptedMessenger::TRecord::Warning})
                for (const auto& text : messenger.Texts(kind))
                    result.errorMessage += text;
            silentMessages = result.errorMessage;
            return result;
        }
        setup::TInstallAnswers answers;
        answers.installDate = "20260101";
        try {
            return setup::InstallPackage(package, answers, roots_, *registry_, messenger);
        } catch (const std::exception& e) {
            // Refused before the run.
            setup::TInstallResult refused;
            refused.errorMessage = e.what();
            return refused;
        }
    }

    // "setup PACKAGE /silent" in a child process, which a signal may end;
    // the caller waits for it.
    pid_t StartSilently(const std::string& package) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            components::TScriptedMessenger quiet;
            setup::TSetupSession session(roots_, *registry_, quiet, parent_ + "/pkg/setup");
            std::ostringstream errors;
            ::_exit(static_cast<int>(setup::RunSilentPackage(session, package, errors)));
        }
        return child;
    }

    // The status of the last silent run, what it showed, asked or warned,
    // and how long it took (in this process).
    int silentStatus = -1;
    std::string silentMessages;
    double silentSeconds = 0;
    // The wait for another run in the application folder (silent runs).
    std::optional<setup::TFolderWait> folderWait;

private:
    std::string parent_;
    platform::SystemRoots roots_;
    std::unique_ptr<platform::Registry> registry_;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// A JSON string with its backslashes escaped.
std::string Json(const std::string& text) {
    return Replace(text, "\\", "\\\\");
}

std::string Package(const std::string& appFolder, const std::string& folders,
                    const std::string& extra = "", const std::string& menuFolder = "") {
    return R"({"settings": {"product": "Demo", "appFolder": ")" + Json(appFolder) +
           R"(", "menuFolder": ")" + Json(menuFolder) + R"("},
      "files": [{"name": "a.txt", "text": "a"}, {"name": "b.txt", "text": "b"}],
      "components": [{"name": "Main", "folders": [)" +
           folders + "]}]" + extra + "}";
}

std::string AppFolderWithA() {
    return R"({"name": "%APPFOLDER%", "items": [{"file": "a.txt"}]})";
}

struct Hostile {
    const char* name;
    std::string json;                                  // "@P@": the sandbox's parent folder
    std::function<void(const THostileBox&)> plant;     // links planted before the run
    bool completes;                                    // else refused, or stopped by No
    std::vector<std::string> landed;                   // "@B@": the sandbox root
    std::function<void(THostileBox&)> check = nullptr; // anything else to look at
    THow how = THow::Answers;
    std::vector<std::string> faults = {}; // mkpackage's --fault arguments
    platform::InstallScope scope = platform::InstallScope::User;
    std::string registryDir = {}; // VEXLOR_REGISTRY_DIR, below the parent folder
};

void Link(const std::string& target, const std::string& link) {
    fs::create_directories(fs::path(link).parent_path());
    fs::create_symlink(target, link);
}

// A link to the outside folder in place of one of the sandbox's own
// folders (made, as the programs make them, before the run).
std::function<void(const THostileBox&)> LinkAtSandboxFolder(const std::string& folder) {
    return [folder](const THostileBox& b) {
        fs::remove_all(b.Box() + "/" + folder);
        Link(b.Outside(), b.Box() + "/" + folder);
    };
}

// One shortcut per file into the menu folder: "doc" a text file, "prog" a
// script (made executable as it is written), "win" a Windows program.
std::string LaunchersPackage() {
    return R"({"settings": {"product": "Demo", "appFolder": "%PROGRAMFILES%\\Demo",
                            "menuFolder": "%PROGRAMSMENU%\\Demo"},
      "files": [{"name": "readme.txt", "text": "Read me."},
                {"name": "run.sh", "text": "#!/bin/sh\necho run\n"},
                {"name": "tool.exe", "text": "MZ"}],
      "components": [{"name": "Main", "folders": [
        {"name": "%APPFOLDER%", "items": [{"file": "readme.txt"}, {"file": "run.sh"},
                                          {"file": "tool.exe"}]},
        {"name": "%APPMENU%", "items": [
          {"shortcut": "readme.txt", "name": "doc", "arguments": "--ignored"},
          {"shortcut": "run.sh", "name": "prog", "arguments": "--go"},
          {"shortcut": "tool.exe", "name": "win"}]}]}]})";
}

// A registry table with one value under HKEY_CURRENT_USER\Demo.
std::string WithValue(const std::string& value) {
    return R"(, "registry": [{"root": "HKEY_CURRENT_USER", "keys": [{"name": "Demo",
                "values": [)" +
           value + "]}]}]";
}

void ExpectValidLauncher(const std::string& path) {
    if (!HaveProgram("desktop-file-validate"))
        return;
    std::string out;
    EXPECT_EQ(RunShell("desktop-file-validate '" + path + "'", &out), 0) << path << "\n" << out;
}

std::string DeepKeyName(int levels) {
    std::string name = "a";
    for (int i = 1; i < levels; ++i)
        name += "\\a";
    return name;
}

// A registry table whose keys nest `levels` deep, one opcode per level.
std::string NestedKeysTable(int levels) {
    std::string t = std::string(1, '\0') + "HKEY_CURRENT_USER";
    for (int i = 0; i < levels; ++i)
        t += std::string("\x01k\0", 3);
    t += std::string(static_cast<std::size_t>(levels) + 1, '\xFF');
    return t;
}

// After the given file of the run (the uninstaller is the first), the
// application folder is moved aside and a link to the outside folder takes
// its place, as someone racing the run would do it.
std::function<void(const THostileBox&)> SwapLinkAfterFile(std::size_t file, bool stepwise = false) {
    return [file, stepwise](const THostileBox& b) {
        platform::SetStepwiseFolderWalk(stepwise);
        const std::string app = b.AppFolder();
        const std::string outside = b.Outside();
        setup::SetRunPointHook([=](const std::string& point, std::size_t count) {
            if (point == "file" && count == file) {
                fs::rename(app, app + ".moved");
                Link(outside, app);
            }
        });
    };
}

// Sends the process `signal` at a point of the run.
std::function<void(const THostileBox&)> SignalAt(const std::string& at, std::size_t count,
                                                 int signal) {
    return [=](const THostileBox&) {
        setup::SetRunPointHook([=](const std::string& point, std::size_t n) {
            if (point == at && n == count)
                ::raise(signal);
        });
    };
}

// Two files, a launcher for the first and a registry value: a run with a
// point for each kind of stop.
std::string StoppablePackage() {
    return Package("%PROGRAMFILES%\\Demo",
                   R"({"name": "%APPFOLDER%", "items": [{"file": "a.txt"}, {"file": "b.txt"}]},
                      {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"}]})",
                   WithValue(R"({"name": "v", "dword": 1})"), "%PROGRAMSMENU%\\Demo");
}

// What a stopped run leaves: no temporary file anywhere in the sandbox, and
// a whole log of what is in place.
void ExpectStoppedCleanly(THostileBox& b, int signal) {
    EXPECT_EQ(b.silentStatus, 128 + signal);
    for (const auto& path : b.Walk())
        EXPECT_EQ(fs::path(path).filename().string().rfind("cgn", 0), std::string::npos) << path;
    const std::string log = ReadFile(b.AppFolder() + "/Cargon.log");
    std::size_t ends = 0;
    for (std::size_t at = log.find("%%%"); at != std::string::npos; at = log.find("%%%", at + 3))
        ++ends;
    EXPECT_EQ(ends, 4u) << log;
    EXPECT_NE(log.find(b.AppFolder() + "/a.txt"), std::string::npos) << log;
}

std::string MachineHive(const THostileBox& b) {
    const std::string hive = b.Roots().machineRegistry.string() + "/HKLM.reg";
    return fs::exists(hive) ? ReadFile(hive) : std::string();
}

std::string MachineHivePath(const THostileBox& b) {
    return b.Roots().machineRegistry.string() + "/HKLM.reg";
}

// The machine hive's folder moved aside at a stage of a hive's save, and a
// link to a decoy folder put in its place, as someone racing the save
// would. The decoy holds a hive and a save's leftover by their names.
struct TSwapAt {
    std::string folder;
    std::string decoy;
    std::string stage;
    bool done = false;
} swapAt;

void SwapAtRegistryStage(const char* stage) {
    if (swapAt.done || swapAt.stage != stage)
        return;
    swapAt.done = true;
    fs::rename(swapAt.folder, swapAt.folder + ".moved");
    fs::create_symlink(swapAt.decoy, swapAt.folder);
}

std::string Decoy(const THostileBox& b) {
    return b.Parent() + "/decoy";
}

const std::vector<std::string> kDecoyFiles = {".HKLM.reg.tmpabcd1234", "HKLM.reg"};

std::function<void(const THostileBox&)> SwapHiveFolderAt(const std::string& stage,
                                                         const std::string& hive = {}) {
    return [=](const THostileBox& b) {
        fs::create_directories(Decoy(b));
        for (const auto& name : kDecoyFiles)
            WriteFile(Decoy(b) + "/" + name, "decoy");
        if (!hive.empty())
            WriteFile(MachineHivePath(b), hive);
        swapAt = {b.Roots().machineRegistry.string(), Decoy(b), stage, false};
        platform::SetRegistryHook(&SwapAtRegistryStage);
    };
}

// Nothing in the decoy folder was made, read for a hive, renamed or
// removed; the run ends at the link with status 1.
void ExpectDecoyUntouched(THostileBox& b) {
    EXPECT_TRUE(swapAt.done);
    EXPECT_EQ(ListFolder(Decoy(b)), kDecoyFiles);
    for (const auto& name : kDecoyFiles)
        EXPECT_EQ(ReadFile(Decoy(b) + "/" + name), "decoy") << name;
    EXPECT_EQ(b.silentStatus, 1);
    EXPECT_NE(b.silentMessages.find(b.Roots().machineRegistry.string() + "\" is a symbolic link"),
              std::string::npos)
        << b.silentMessages;
}

// A FIFO where one of the run's own files goes: refused at once.
std::function<void(const THostileBox&)> FifoAt(std::string (*path)(const THostileBox&)) {
    return [path](const THostileBox& b) {
        fs::create_directories(fs::path(path(b)).parent_path());
        fs::remove(path(b));
        ASSERT_EQ(::mkfifo(path(b).c_str(), 0644), 0);
    };
}

std::string EarlierLogPath(const THostileBox& b) {
    return b.Box() + "/elsewhere/Cargon.log";
}

std::string PendingListPath(const THostileBox& b) {
    return b.Roots().pendingRenames.string();
}

std::string MachineHiveLockPath(const THostileBox& b) {
    return b.Roots().machineRegistry.string() + "/HKLM.reg.lock";
}

std::string AppFolderLockPath(const THostileBox& b) {
    return b.AppFolder() + "/" + setup::kFolderLockName;
}

void ExpectRefusedAtOnce(THostileBox& b, const std::string& named) {
    EXPECT_EQ(b.silentStatus, 1);
    EXPECT_LT(b.silentSeconds, 5.0);
    EXPECT_NE(b.silentMessages.find(named + "\" cannot be used: it is a FIFO"), std::string::npos)
        << b.silentMessages;
    EXPECT_FALSE(fs::exists(b.AppFolder()));
}

// Files whose names the engine gives its temporary files, anywhere in the
// sandbox.
std::vector<std::string> EngineTempFiles(const THostileBox& b) {
    std::vector<std::string> found;
    for (const auto& path : b.Walk())
        if (path.rfind(b.Box() + "/", 0) == 0 &&
            setup::IsEngineTempName(fs::path(path).filename().string()))
            found.push_back(path);
    return found;
}

// A package with a file large enough to be killed in the middle of.
std::string LargeFilePackage() {
    return R"({"settings": {"product": "Demo", "appFolder": "%PROGRAMFILES%\\Demo",
                            "menuFolder": "%PROGRAMSMENU%\\Demo"},
      "files": [{"name": "a.txt", "text": "a"},
                {"name": "big.bin", "generated": {"size": 4194304, "seed": 7}}],
      "components": [{"name": "Main", "folders": [
        {"name": "%APPFOLDER%", "items": [{"file": "a.txt"}, {"file": "big.bin"}]},
        {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"}]}]}]})";
}

// SIGKILL once a step's gauge has passed `bytes` in the files step.
std::function<void(const THostileBox&)> KillPastBytes(std::size_t bytes) {
    return [bytes](const THostileBox&) {
        setup::SetRunPointHook([bytes](const std::string& point, std::size_t n) {
            if (point == "progress" && n >= bytes)
                ::raise(SIGKILL);
        });
    };
}

// SIGKILL at the n-th time a hive is locked for its save.
int killAtLock = 0;
void KillAtRegistryLock(const char* stage) {
    if (std::strcmp(stage, "locked") == 0 && --killAtLock == 0)
        ::raise(SIGKILL);
}

// SIGKILL as the first launcher is about to be renamed into place.
bool killArmed = false;
void KillBeforeRename(const char* stage) {
    if (killArmed && std::strcmp(stage, "before-rename") == 0)
        ::raise(SIGKILL);
}

// After a SIGKILL: the next run completes, and nothing the killed one left
// stays.
void ExpectNextRunCleansUp(THostileBox& b, const std::string& json) {
    EXPECT_EQ(b.silentStatus, 128 + SIGKILL);
    EXPECT_FALSE(EngineTempFiles(b).empty()) << "the killed run's leftovers";
    setup::SetRunPointHook(nullptr);
    platform::SetRegistryHook(nullptr);
    platform::SetAtomicWriteHook(nullptr);
    killArmed = false;
    b.Install(json, THow::Silently);
    EXPECT_EQ(b.silentStatus, 0) << b.silentMessages;
    EXPECT_EQ(EngineTempFiles(b), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(b.AppFolder() + "/" + setup::kFolderLockName));
    EXPECT_FALSE(fs::exists(b.AppFolder() + "/Cargon2.log"));
    EXPECT_NE(MachineHive(b).find("\"Demo\"=\"" + b.AppFolder() + "/Cargon.log\""),
              std::string::npos)
        << MachineHive(b);
}

TEST(HostilePackage, NothingLandsOutsideTheSandbox) {
    const std::vector<Hostile> cases = {
        {"absolute Linux application folder",
         Package("@P@/elsewhere", AppFolderWithA()),
         nullptr,
         true,
         {"@B@@P@/elsewhere/a.txt"}},
        {"the package's own folder",
         Package("%PROGRAMFILES%\\Demo",
                 R"({"name": "%SETUPFOLDER%\\Dropped", "items": [{"file": "a.txt"}]})"),
         nullptr,
         true,
         {"@B@@P@/pkg/Dropped/a.txt"}},
        {"the package's drive",
         Package("%PROGRAMFILES%\\Demo",
                 R"({"name": "%SETUPDRIVE%\\bw-escape-drive", "items": [{"file": "a.txt"}]})"),
         nullptr,
         true,
         {},
         [](THostileBox& b) {
             auto drive = platform::DriveOfPath(b.Parent());
             std::string root = drive ? drive->root.string() : "/";
             EXPECT_FALSE(fs::exists(root + "/bw-escape-drive"));
             EXPECT_TRUE(
                 fs::exists(b.Box() + (root == "/" ? "" : root) + "/bw-escape-drive/a.txt"));
         }},
        {"drive-letter application folder",
         Package("C:\\Apps\\Dup", AppFolderWithA()),
         nullptr,
         true,
         {"@B@/Apps/Dup/a.txt"}},
        {"application folder from the root",
         Package("\\Rooted", AppFolderWithA()),
         nullptr,
         true,
         {"@B@/Rooted/a.txt"}},
        {"absolute menu folder",
         Package("%PROGRAMFILES%\\Demo",
                 AppFolderWithA() +
                     R"(, {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"}]})",
                 "", "@P@/menu"),
         nullptr,
         true,
         {"@B@@P@/menu/A.desktop"}},
        {"link planted as the application folder",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) { Link(b.Outside(), b.AppFolder()); },
         false,
         {}},
        {"link planted below the application folder",
         Package("%PROGRAMFILES%\\Demo",
                 R"({"name": "%APPFOLDER%", "items": [{"file": "a.txt"}],
                     "folders": [{"name": "Docs", "items": [{"file": "b.txt"}]}]})"),
         [](const THostileBox& b) { Link(b.Outside(), b.AppFolder() + "/Docs"); },
         false,
         {"@B@/home/.local/opt/Demo/a.txt"}},
        {"link planted as the menu folder",
         Package("%PROGRAMFILES%\\Demo",
                 AppFolderWithA() +
                     R"(, {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"}]})",
                 "", "%PROGRAMSMENU%\\Demo"),
         [](const THostileBox& b) { Link(b.Outside(), b.Menu()); },
         false,
         {}},
        {"links planted in place of a file, the log and a launcher",
         Package("%PROGRAMFILES%\\Demo",
                 AppFolderWithA() +
                     R"(, {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"}]})",
                 "", "%PROGRAMSMENU%\\Demo"),
         [](const THostileBox& b) {
             Link(b.Victim(), b.AppFolder() + "/a.txt");
             Link(b.Victim(), b.AppFolder() + "/Cargon.log");
             Link(b.Victim(), b.Menu() + "/A.desktop");
         },
         true,
         {},
         [](THostileBox& b) {
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(b.AppFolder() + "/a.txt")));
             EXPECT_EQ(ReadFile(b.AppFolder() + "/a.txt"), "a");
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(b.Menu() + "/A.desktop")));
         }},
        {"registry key 50,000 levels deep",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA(),
                 R"(, "registry": [{"root": "HKEY_CURRENT_USER", "keys": [{"name": ")" +
                     Json(DeepKeyName(50000)) + R"(", "values": [{"name": "v", "dword": 1}]}]}])"),
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder())) << "refused before any write";
             b.Registry().WriteString(platform::RootKey::CurrentUser, "Later", "v", "x");
             EXPECT_NO_THROW(b.Registry().Flush()) << "the registry still works";
             EXPECT_FALSE(b.Registry().KeyExists(platform::RootKey::CurrentUser, "a"));
         }},
        {"registry keys nested 600 levels",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA(),
                 R"(, "registry": {"hex": ")" + HexOf(NestedKeysTable(600)) + R"("})"),
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder())) << "refused before any write";
         }},
        {"link planted as the sandbox's MIME folder",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA(),
                 R"(, "fileTypes": [{"register": 1, "description": "Demo", "extension": ".dmo",
                      "actions": [{"verb": "open", "program": "a.txt", "command": "\"%1\""}]}])"),
         [](const THostileBox& b) { Link(b.Outside(), b.Roots().mimePackages.string()); },
         false,
         {"@B@/home/.local/opt/Demo/a.txt"}},
        {"link planted as the programs folder",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) {
             fs::remove_all(b.Roots().programFiles);
             Link(b.Outside(), b.Roots().programFiles.string());
         },
         false,
         {}},
        {"link planted as the applications folder",
         Package("%PROGRAMFILES%\\Demo",
                 AppFolderWithA() +
                     R"(, {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"}]})",
                 "", "%PROGRAMSMENU%\\Demo"),
         [](const THostileBox& b) {
             fs::remove_all(b.Roots().programsMenu);
             Link(b.Outside(), b.Roots().programsMenu.string());
         },
         false,
         {"@B@/home/.local/opt/Demo/a.txt"}},
        {"link planted as the desktop",
         Package("%PROGRAMFILES%\\Demo",
                 AppFolderWithA() +
                     R"(, {"name": "%DESKTOP%", "items": [{"shortcut": "a.txt", "name": "A"}]})"),
         [](const THostileBox& b) {
             fs::remove_all(b.Roots().desktop);
             Link(b.Outside(), b.Roots().desktop.string());
         },
         false,
         {"@B@/home/.local/opt/Demo/a.txt"}},
        {"link planted as the sandbox's temporary folder",
         R"({"settings": {"product": "Demo", "appFolder": "%PROGRAMFILES%\\Demo",
                          "readme": "readme.txt"},
             "supportFiles": {"readme": {"text": "Read me."}},
             "files": [{"name": "a.txt", "text": "a"}],
             "components": [{"name": "Main", "folders": [{"name": "%APPFOLDER%",
                             "items": [{"file": "a.txt"}, {"file": "readme.txt"}]}]}]})",
         [](const THostileBox& b) {
             fs::remove_all(b.Roots().temp);
             Link(b.Outside(), b.Roots().temp.string());
         },
         false,
         {}},
        {"pending list naming files outside the sandbox and through a link",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) {
             Link(b.Outside(), b.Box() + "/home/way-out");
             WriteFile(b.Parent() + "/moved", "m");
             fs::create_directories(b.Roots().pendingRenames.parent_path());
             WriteFile(b.Roots().pendingRenames.string(),
                       "D\t" + b.Victim() + "\nD\t" + b.Box() + "/home/way-out/victim\n" + "R\t" +
                           b.Parent() + "/moved\t" + b.Victim() + "\n");
         },
         true,
         {"@B@/home/.local/opt/Demo/a.txt"},
         [](THostileBox& b) {
             EXPECT_EQ(ReadFile(b.Parent() + "/moved"), "m");
             EXPECT_TRUE(
                 setup::TPendingFileOperations(b.Roots().pendingRenames.string()).Entries().empty())
                 << "lines no run of ours wrote are dropped";
         }},
        {"unknown folder variable in a selected component",
         Package("%PROGRAMFILES%\\Demo",
                 AppFolderWithA() + R"(, {"name": "%NOSUCH%\\x", "items": [{"file": "b.txt"}]})"),
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder())) << "refused before any write";
         }},
        {"unknown folder variable in a component not chosen",
         R"({"settings": {"product": "Demo", "appFolder": "%PROGRAMFILES%\\Demo"},
             "files": [{"name": "a.txt", "text": "a"}, {"name": "b.txt", "text": "b"}],
             "components": [
               {"name": "Main", "folders": [{"name": "%APPFOLDER%", "items": [{"file": "a.txt"}]}]},
               {"name": "Extra", "userMayChoose": true, "selected": false,
                "folders": [{"name": "%NOSUCH%\\x", "items": [{"file": "b.txt"}]}]}]})",
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder())) << "refused before any write";
         }},
        {"application folder climbing out of its drive",
         Package("C:\\Apps\\..\\..\\escape", AppFolderWithA()),
         nullptr,
         false,
         {}},
        {"portable folder climbing out of the home folder",
         R"({"settings": {"product": "Demo"}, "installMode": 2,
             "portableFolder": "\\..\\..\\..\\escape",
             "files": [{"name": "a.txt", "text": "a"}],
             "components": [{"name": "Main", "folders": [{"name": "%APPFOLDER%",
                             "items": [{"file": "a.txt"}]}]}]})",
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, static_cast<int>(setup::TSilentExit::BadPackage));
             for (const auto& path : b.Walk())
                 EXPECT_EQ(path.find("escape"), std::string::npos) << path;
         },
         THow::Silently},
        {"registry value name past the registry's limit",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA(),
                 WithValue(R"({"name": ")" + std::string(16384, 'n') + R"(", "dword": 1})")),
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder())) << "refused before any write";
         }},
        {"registry value data past the registry's limit",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA(),
                 WithValue(R"({"name": "big", "string": ")" + std::string(1024 * 1024 + 1, 's') +
                           R"("})")),
         nullptr,
         false,
         {},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder())) << "refused before any write";
         }},
        {"go on after a CRC error",
         R"({"settings": {"product": "Demo", "appFolder": "%PROGRAMFILES%\\Demo",
                          "menuFolder": "%PROGRAMSMENU%\\Demo"},
             "files": [{"name": "a.txt", "text": "a"}, {"name": "b.txt", "text": "b"},
                       {"name": "c.txt", "text": "c"}],
             "components": [{"name": "Main", "folders": [
               {"name": "%APPFOLDER%", "items": [{"file": "a.txt"}, {"file": "b.txt"},
                                                 {"file": "c.txt"}]},
               {"name": "%APPMENU%", "items": [{"shortcut": "a.txt", "name": "A"},
                                               {"shortcut": "c.txt", "name": "C"}]}]}]})",
         nullptr,
         true,
         {"@B@/home/.local/opt/Demo/b.txt", "@B@/home/.local/opt/Demo/c.txt",
          "@B@/home/.local/share/applications/Demo/C.desktop"},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/a.txt"));
             EXPECT_FALSE(fs::exists(b.Menu() + "/A.desktop")) << "a launcher to nothing";
             EXPECT_EQ(ReadFile(b.AppFolder() + "/Cargon.log").find("a.txt"), std::string::npos);
         },
         THow::GoingOn,
         {"--fault", "wrong-crc=0"}},
        {"launchers for a document, a program and a Windows program",
         LaunchersPackage(),
         nullptr,
         true,
         {},
         [](THostileBox& b) {
             const std::string app = b.AppFolder();
             const std::string doc = ReadFile(b.Menu() + "/doc.desktop");
             EXPECT_NE(doc.find("\nExec=xdg-open " + app + "/readme.txt\n"), std::string::npos)
                 << doc;
             const std::string prog = ReadFile(b.Menu() + "/prog.desktop");
             EXPECT_NE(prog.find("\nExec=" + app + "/run.sh --go\n"), std::string::npos) << prog;
             const std::string win = ReadFile(b.Menu() + "/win.desktop");
             EXPECT_NE(win.find("\nExec=" + app + "/tool.exe\n"), std::string::npos) << win;
             for (const char* name : {"doc", "prog", "win"})
                 ExpectValidLauncher(b.Menu() + "/" + name + ".desktop");
         }},
        // The sandbox's own folders, as a link in their place would have
        // them followed: the registry (machine-wide and the user's), the
        // pending list, the home folder and its XDG folders.
        {"link at var",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         LinkAtSandboxFolder("var"),
         false,
         {},
         nullptr,
         THow::Answers,
         {},
         platform::InstallScope::System},
        {"link at var/lib/vexlor",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         LinkAtSandboxFolder("var/lib/vexlor"),
         false,
         {},
         nullptr,
         THow::Answers,
         {},
         platform::InstallScope::System},
        {"link at the registry folder",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         LinkAtSandboxFolder("home/.local/share/vexlor/registry"),
         false,
         {"@B@/home/.local/opt/Demo/a.txt"}},
        {"link at home",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         LinkAtSandboxFolder("home"),
         false,
         {}},
        {"link at home/.local",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         LinkAtSandboxFolder("home/.local"),
         false,
         {}},
        {"link at home/.config",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA(),
                 WithValue(R"({"name": "v", "dword": 1})")),
         LinkAtSandboxFolder("home/.config"),
         false,
         {"@B@/home/.local/opt/Demo/a.txt"}},
        {"hive folder named outside the sandbox",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         nullptr,
         true,
         {"@B@/home/.local/opt/Demo/a.txt"},
         [](THostileBox& b) {
             EXPECT_NE(ReadFile(b.Roots().machineRegistry.string() + "/HKLM.reg")
                           .find("Uninstall\\Demo]"),
                       std::string::npos)
                 << "the uninstall entry in the sandbox's own hive";
         },
         THow::Answers,
         {},
         platform::InstallScope::User,
         "outside/hives"},
        // A link swapped in for a folder while the run goes on is never
        // followed: the run ends at the next file, naming the link.
        {"link swapped in for the application folder during the run",
         Package("%PROGRAMFILES%\\Demo",
                 R"({"name": "%APPFOLDER%", "items": [{"file": "a.txt"}, {"file": "b.txt"}]})"),
         SwapLinkAfterFile(2),
         false,
         {"@B@/home/.local/opt/Demo.moved/a.txt", "@B@/home/.local/opt/Demo.moved/Cargon.log"},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_NE(b.silentMessages.find(b.AppFolder() + "\" is a symbolic link"),
                       std::string::npos)
                 << b.silentMessages;
             EXPECT_FALSE(fs::exists(b.Box() + "/home/.local/opt/Demo.moved/b.txt"));
         },
         THow::Silently},
        {"link swapped in during the run, folders walked step by step",
         Package("%PROGRAMFILES%\\Demo",
                 R"({"name": "%APPFOLDER%", "items": [{"file": "a.txt"}, {"file": "b.txt"}]})"),
         SwapLinkAfterFile(2, true),
         false,
         {"@B@/home/.local/opt/Demo.moved/a.txt"},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_NE(b.silentMessages.find(b.AppFolder() + "\" is a symbolic link"),
                       std::string::npos)
                 << b.silentMessages;
         },
         THow::Silently},
        // A stop signal ends the run as an abort does, then the program by
        // that signal.
        {"SIGTERM during the files",
         StoppablePackage(),
         SignalAt("file", 2, SIGTERM),
         false,
         {"@B@/home/.local/opt/Demo/a.txt"},
         [](THostileBox& b) {
             ExpectStoppedCleanly(b, SIGTERM);
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/b.txt")) << "the file being written";
             EXPECT_EQ(MachineHive(b).find("Uninstall\\Demo]"), std::string::npos);
         },
         THow::SilentlyInChild},
        {"SIGINT during the launchers",
         StoppablePackage(),
         SignalAt("launcher", 0, SIGINT),
         false,
         {"@B@/home/.local/opt/Demo/a.txt", "@B@/home/.local/opt/Demo/b.txt"},
         [](THostileBox& b) {
             ExpectStoppedCleanly(b, SIGINT);
             EXPECT_FALSE(fs::exists(b.Menu() + "/A.desktop"));
         },
         THow::SilentlyInChild},
        {"SIGHUP during the registry",
         StoppablePackage(),
         SignalAt("registry", 0, SIGHUP),
         false,
         {"@B@/home/.local/opt/Demo/b.txt", "@B@/home/.local/share/applications/Demo/A.desktop"},
         [](THostileBox& b) {
             ExpectStoppedCleanly(b, SIGHUP);
             EXPECT_EQ(MachineHive(b).find("Uninstall\\Demo]"), std::string::npos)
                 << "no uninstall entry for a run that did not end";
         },
         THow::SilentlyInChild},
        // A folder where a file goes: one replacement waits for the next
        // start, however often the run is repeated.
        {"folder in place of a file, three runs",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) { fs::create_directories(b.AppFolder() + "/a.txt/inner"); },
         true,
         {"@B@/home/.local/opt/Demo/a.txt/inner"},
         [](THostileBox& b) {
             for (int run = 2; run <= 3; ++run)
                 EXPECT_TRUE(
                     b.Install(Package("%PROGRAMFILES%\\Demo", AppFolderWithA()), THow::Silently)
                         .completed);
             std::vector<std::string> temps;
             for (const auto& name : ListFolder(b.AppFolder()))
                 if (name.rfind("cgn", 0) == 0)
                     temps.push_back(name);
             ASSERT_EQ(temps.size(), 1u);
             struct stat st {};
             ASSERT_EQ(::stat((b.AppFolder() + "/" + temps[0]).c_str(), &st), 0);
             const mode_t mask = ::umask(0);
             ::umask(mask);
             EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << "the mode of a text file";
             const auto entries =
                 setup::TPendingFileOperations(b.Roots().pendingRenames.string()).Entries();
             ASSERT_EQ(entries.size(), 1u);
             EXPECT_EQ(entries[0].source, b.AppFolder() + "/" + temps[0]);
             EXPECT_EQ(entries[0].target, b.AppFolder() + "/a.txt");
         },
         THow::Silently},
        // A hive reached through a link is a link in the way, not a want of
        // rights.
        {"machine hive a link",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) {
             const std::string hive = b.Roots().machineRegistry.string() + "/HKLM.reg";
             WriteFile(b.Box() + "/other.reg", "REGEDIT4\r\n");
             fs::remove(hive);
             Link(b.Box() + "/other.reg", hive);
         },
         false,
         {},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_NE(b.silentMessages.find("HKLM.reg\" is a symbolic link"), std::string::npos)
                 << b.silentMessages;
             EXPECT_EQ(ReadFile(b.Box() + "/other.reg"), "REGEDIT4\r\n");
             EXPECT_FALSE(fs::exists(b.AppFolder()));
         },
         THow::Silently,
         {},
         platform::InstallScope::System},
        {"hive folder named as a link inside the sandbox",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) {
             fs::create_directories(b.Box() + "/real-hives");
             Link(b.Box() + "/real-hives", b.Box() + "/hives");
         },
         false,
         {},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_NE(b.silentMessages.find(b.Box() + "/hives\" is a symbolic link"),
                       std::string::npos)
                 << b.silentMessages;
             EXPECT_TRUE(ListFolder(b.Box() + "/real-hives").empty());
         },
         THow::Silently,
         {},
         platform::InstallScope::System,
         "box/hives"},
        // The registry's own files are reached only through the hive
        // folder as opened from the sandbox: a link swapped in for it at
        // any moment of a save is never followed.
        {"hive folder swapped as its lock is taken",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         SwapHiveFolderAt("folder-opened"),
         false,
         {"@B@/home/.local/share/vexlor/registry.moved/HKLM.reg"},
         ExpectDecoyUntouched,
         THow::Silently},
        {"hive folder swapped under the lock, before the leftovers go",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         SwapHiveFolderAt("locked"),
         false,
         {"@B@/home/.local/share/vexlor/registry.moved/HKLM.reg"},
         ExpectDecoyUntouched,
         THow::Silently},
        {"damaged machine hive, its folder swapped before it is set aside",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         SwapHiveFolderAt("set-aside", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Kept]\r\n"
                                       "\"v\"=dword:00000001\r\nno hive line\r\n"),
         false,
         {"@B@/home/.local/share/vexlor/registry.moved/HKLM.reg.damaged-1"},
         ExpectDecoyUntouched,
         THow::Silently},
        // A FIFO is never waited on.
        {"FIFO in place of the machine hive",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         FifoAt(MachineHivePath),
         false,
         {},
         [](THostileBox& b) { ExpectRefusedAtOnce(b, MachineHivePath(b)); },
         THow::Silently},
        {"FIFO in place of the pending list",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         FifoAt(PendingListPath),
         false,
         {},
         [](THostileBox& b) { ExpectRefusedAtOnce(b, PendingListPath(b)); },
         THow::Silently},
        {"FIFO in place of the earlier installation's log",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) {
             FifoAt(EarlierLogPath)(b);
             WriteFile(MachineHivePath(b),
                       "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Vexlor\\Tollvane]\r\n"
                       "\"Demo\"=\"" +
                           EarlierLogPath(b) + "\"\r\n");
         },
         false,
         {},
         [](THostileBox& b) { ExpectRefusedAtOnce(b, EarlierLogPath(b)); },
         THow::Silently},
        // Nor is a lock file that is no regular file, nor one that is a link.
        {"FIFO in place of the machine hive's lock",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         FifoAt(MachineHiveLockPath),
         false,
         {},
         [](THostileBox& b) { ExpectRefusedAtOnce(b, MachineHiveLockPath(b)); },
         THow::Silently,
         {},
         platform::InstallScope::System},
        {"FIFO in place of the application folder's lock",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         FifoAt(AppFolderLockPath),
         false,
         {},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_LT(b.silentSeconds, 5.0);
             EXPECT_NE(
                 b.silentMessages.find(AppFolderLockPath(b) + "\" cannot be used: it is a FIFO"),
                 std::string::npos)
                 << b.silentMessages;
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/a.txt"));
         },
         THow::Silently},
        {"link in place of the application folder's lock",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) { Link(b.Victim(), AppFolderLockPath(b)); },
         false,
         {},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_NE(b.silentMessages.find(AppFolderLockPath(b) + "\" is a symbolic link"),
                       std::string::npos)
                 << b.silentMessages;
             EXPECT_TRUE(fs::is_symlink(AppFolderLockPath(b)));
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/a.txt"));
         },
         THow::Silently},
        // The close-down asks for the temporary folder once more.
        {"temporary folder swapped for a link during the run",
         Package("%PROGRAMFILES%\\Demo", AppFolderWithA()),
         [](const THostileBox& b) {
             platform::SetDefaultSystemRoots(b.Roots()); // as the program's own
             const std::string temp = b.Roots().temp.string();
             const std::string outside = b.Outside();
             setup::SetRunPointHook([=](const std::string& point, std::size_t) {
                 if (point == "registry") {
                     fs::rename(temp, temp + ".moved");
                     Link(outside, temp);
                 }
             });
         },
         false,
         {"@B@/home/.local/opt/Demo/a.txt", "@B@/home/.local/opt/Demo/Cargon.log"},
         [](THostileBox& b) {
             EXPECT_EQ(b.silentStatus, 1);
             EXPECT_NE(b.silentMessages.find("The installation itself is complete"),
                       std::string::npos)
                 << b.silentMessages;
             EXPECT_NE(MachineHive(b).find("Uninstall\\Demo]"), std::string::npos);
         },
         THow::Silently},
        // Nothing is cut under its final name, even by SIGKILL, and what a
        // killed run leaves goes with the next run.
        {"SIGKILL while a large file is written",
         LargeFilePackage(),
         KillPastBytes(1 << 20),
         false,
         {"@B@/home/.local/opt/Demo/a.txt"},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/big.bin"));
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/Cargon.log"));
             ExpectNextRunCleansUp(b, LargeFilePackage());
             EXPECT_EQ(fs::file_size(b.AppFolder() + "/big.bin"), 4194304u);
         },
         THow::SilentlyInChild},
        {"SIGKILL as a launcher is put in place",
         LargeFilePackage(),
         [](const THostileBox&) {
             setup::SetRunPointHook([](const std::string& point, std::size_t) {
                 if (point == "launcher")
                     killArmed = true;
             });
             platform::SetAtomicWriteHook(&KillBeforeRename);
         },
         false,
         {"@B@/home/.local/opt/Demo/big.bin"},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.Menu() + "/A.desktop"));
             ExpectNextRunCleansUp(b, LargeFilePackage());
             EXPECT_TRUE(fs::exists(b.Menu() + "/A.desktop"));
         },
         THow::SilentlyInChild},
        // The log goes in place only once the registry names it.
        {"SIGKILL during the last registry save",
         StoppablePackage(),
         [](const THostileBox&) {
             killAtLock = 2; // the rights probe's save is the first
             platform::SetRegistryHook(&KillAtRegistryLock);
         },
         false,
         {"@B@/home/.local/opt/Demo/b.txt"},
         [](THostileBox& b) {
             EXPECT_FALSE(fs::exists(b.AppFolder() + "/Cargon.log"));
             ExpectNextRunCleansUp(b, StoppablePackage());
         },
         THow::SilentlyInChild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THostileBox box(c.scope, c.registryDir);
        if (c.plant)
            c.plant(box);
        std::set<std::string> before = box.Walk();
        auto result = box.Install(Replace(c.json, "@P@", box.Parent()), c.how, c.faults);
        setup::SetRunPointHook(nullptr);
        platform::SetRegistryHook(nullptr);
        platform::SetAtomicWriteHook(nullptr);
        platform::SetStepwiseFolderWalk(false);
        platform::SetDefaultSystemRoots(std::nullopt);
        EXPECT_EQ(result.completed, c.completes) << result.errorMessage;
        if (c.how == THow::GoingOn) {
            EXPECT_TRUE(result.errorAsked) << "going on after an error is no success";
        }
        for (const auto& path : box.Walk())
            if (!before.count(path) && path.rfind(box.Box() + "/", 0) != 0 &&
                path.rfind(box.Parent() + "/pkg/", 0) != 0)
                ADD_FAILURE() << "written outside the sandbox: " << path;
        EXPECT_EQ(ReadFile(box.Victim()), "untouched");
        EXPECT_EQ(ListFolder(box.Outside()), std::vector<std::string>{"victim"});
        for (const auto& landed : c.landed) {
            std::string path = Replace(Replace(landed, "@B@", box.Box()), "@P@", box.Parent());
            EXPECT_TRUE(fs::exists(path)) << path;
        }
        if (c.check)
            c.check(box);
    }
}

// The log cannot take its name once the registry names it (a folder took
// its place): the run is undone as for any log that cannot be written, and
// says that the registry entries, saved by then, stay.
TEST(HostilePackage, ALogThatCannotTakeItsNameUndoesTheRun) {
    THostileBox box;
    const std::string log = box.AppFolder() + "/Cargon.log";
    setup::SetRunPointHook([&](const std::string& point, std::size_t) {
        if (point == "registry")
            fs::create_directories(log + "/in-the-way");
    });
    box.Install(Package("%PROGRAMFILES%\\Demo", AppFolderWithA()), THow::Silently);
    setup::SetRunPointHook(nullptr);
    EXPECT_EQ(box.silentStatus, 1);
    for (const std::string& said :
         {"Cannot write the installation log " + log, std::string("it was undone"),
          std::string("Its registry entries were saved before the log failed and stay")})
        EXPECT_NE(box.silentMessages.find(said), std::string::npos) << said << "\n"
                                                                    << box.silentMessages;
    EXPECT_FALSE(fs::exists(box.AppFolder() + "/a.txt")) << "made by the run, so undone";
    EXPECT_TRUE(fs::is_directory(log + "/in-the-way"));
    EXPECT_NE(MachineHive(box).find("Uninstall\\Demo]"), std::string::npos) << "as said";
    EXPECT_EQ(EngineTempFiles(box), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(box.AppFolder() + "/" + setup::kFolderLockName));
}

// Two packages installed at once into one application folder: the second
// waits for the first, and each keeps a log of its own.
TEST(HostilePackage, TwoRunsInOneApplicationFolderTakeTurns) {
    THostileBox box;
    const auto package = [](const std::string& product) {
        return R"({"settings": {"product": ")" + product +
               R"(", "appFolder": "%PROGRAMFILES%\\Demo"},
          "files": [{"name": ")" +
               product + R"(.txt", "text": "x"}],
          "components": [{"name": "Main", "folders": [{"name": "%APPFOLDER%",
                          "items": [{"file": ")" +
               product + R"(.txt"}]}]}]})";
    };
    BuildPackage(package("First"), box.Parent() + "/pkg/first.exe");
    BuildPackage(package("Second"), box.Parent() + "/pkg/second.exe");
    const std::string started = box.Parent() + "/first-holds";
    const std::string waits = box.Parent() + "/second-waits";
    // The first stops after its first file until the second is seen
    // waiting (or 30 seconds pass).
    setup::SetRunPointHook([&](const std::string& point, std::size_t n) {
        if (point != "file" || n != 1)
            return;
        WriteFile(started, "");
        for (int i = 0; i < 300 && !fs::exists(waits); ++i)
            ::usleep(100 * 1000);
    });
    const pid_t first = box.StartSilently(box.Parent() + "/pkg/first.exe");
    for (int i = 0; i < 600 && !fs::exists(started); ++i)
        ::usleep(50 * 1000);
    setup::SetRunPointHook([&](const std::string& point, std::size_t) {
        if (point == "waiting" && !fs::exists(waits))
            WriteFile(waits, "");
    });
    const pid_t second = box.StartSilently(box.Parent() + "/pkg/second.exe");
    setup::SetRunPointHook(nullptr);
    int firstStatus = -1;
    int secondStatus = -1;
    ::waitpid(first, &firstStatus, 0);
    ::waitpid(second, &secondStatus, 0);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << secondStatus;
    EXPECT_TRUE(fs::exists(waits)) << "the second run waited";
    const std::string firstLog = ReadFile(box.AppFolder() + "/Cargon.log");
    const std::string secondLog = ReadFile(box.AppFolder() + "/Cargon2.log");
    EXPECT_NE(firstLog.find("/First.txt"), std::string::npos) << firstLog;
    EXPECT_NE(secondLog.find("/Second.txt"), std::string::npos) << secondLog;
    const std::string hive = MachineHive(box);
    EXPECT_NE(hive.find("\"First\"=\"" + box.AppFolder() + "/Cargon.log\""), std::string::npos)
        << hive;
    EXPECT_NE(hive.find("\"Second\"=\"" + box.AppFolder() + "/Cargon2.log\""), std::string::npos)
        << hive;
    EXPECT_FALSE(fs::exists(box.AppFolder() + "/" + setup::kFolderLockName));
}

// A silent run waits for the folder only so long, then ends with status 1
// and says why; once the folder is free it installs.
TEST(HostilePackage, ASilentRunWaitsForItsFolderOnlySoLong) {
    THostileBox box;
    fs::create_directories(box.AppFolder());
    const int held = ::open((box.AppFolder() + "/" + setup::kFolderLockName).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    box.folderWait = setup::TFolderWait{1, true};
    box.Install(Package("%PROGRAMFILES%\\Demo", AppFolderWithA()), THow::Silently);
    EXPECT_EQ(box.silentStatus, 1);
    EXPECT_NE(box.silentMessages.find("Waiting for another setup to finish installing into " +
                                      box.AppFolder()),
              std::string::npos)
        << box.silentMessages;
    EXPECT_NE(box.silentMessages.find("Another setup is still installing into " + box.AppFolder() +
                                      ": this one waited 1 seconds"),
              std::string::npos)
        << box.silentMessages;
    EXPECT_FALSE(fs::exists(box.AppFolder() + "/a.txt"));
    EXPECT_FALSE(fs::exists(box.AppFolder() + "/Cargon.log"));
    ::close(held); // as a killed run's lock goes: the file stays
    box.Install(Package("%PROGRAMFILES%\\Demo", AppFolderWithA()), THow::Silently);
    EXPECT_EQ(box.silentStatus, 0) << box.silentMessages;
    EXPECT_TRUE(fs::exists(box.AppFolder() + "/a.txt"));
    EXPECT_FALSE(fs::exists(box.AppFolder() + "/" + setup::kFolderLockName));
}

// Fills the file system that holds `folder` to the last byte.
void FillFileSystem(const std::string& folder) {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(65536, 'f');
    for (std::size_t size = block.size(); fd >= 0 && size > 0; size /= 2)
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    ::close(fd);
}

// A full disk in the middle of the files: the log cannot be written
// either, so the run says so and takes back the files it made.
TEST(HostilePackage, DiskFullLeavesNoFilesThatNoLogNames) {
    const fs::path mount = fs::temp_directory_path() / ("bwdiskfull" + std::to_string(::getpid()));
    fs::create_directories(mount);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // A small file system of its own, in a mount namespace of its own
        // (and a user namespace when not root).
        const bool root = ::geteuid() == 0;
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWNS | (root ? 0 : CLONE_NEWUSER)) != 0)
            ::_exit(77);
        if (!root) {
            WriteFile("/proc/self/setgroups", "deny");
            WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("bwdiskfull", mount.c_str(), "tmpfs", 0, "size=8m") != 0)
            ::_exit(77);
        ::setenv("TMPDIR", mount.c_str(), 1);
        {
            THostileBox box;
            const std::string filled = mount.string();
            setup::SetRunPointHook([&](const std::string& point, std::size_t n) {
                if (point == "file" && n == 2)
                    FillFileSystem(filled);
            });
            const std::string json = Package(
                "%PROGRAMFILES%\\Demo",
                R"({"name": "%APPFOLDER%", "items": [{"file": "a.txt"}, {"file": "b.txt"}]})");
            box.Install(json, THow::Silently);
            setup::SetRunPointHook(nullptr);
            EXPECT_EQ(box.silentStatus, 1);
            for (const std::string& said :
                 {box.AppFolder() + "/b.txt", std::string("No space left on device"),
                  "Cannot write the installation log " + box.AppFolder() + "/Cargon.log",
                  std::string("it was undone")})
                EXPECT_NE(box.silentMessages.find(said), std::string::npos) << said << "\n"
                                                                            << box.silentMessages;
            EXPECT_FALSE(fs::exists(box.AppFolder() + "/a.txt")) << "made by the run, so undone";
            EXPECT_FALSE(fs::exists(box.AppFolder() + "/Cargon.log"));
            EXPECT_FALSE(fs::exists(box.Roots().windows.string() + "/RetraxalV.exe"));
            EXPECT_EQ(EngineTempFiles(box), std::vector<std::string>{});
            EXPECT_EQ(MachineHive(box).find("Uninstall\\Demo]"), std::string::npos);
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::remove(mount);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no small file system can be mounted here (no mount or user namespace)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks in the child failed (see its output above)";
}

} // namespace
