// An earlier installation's log is a plain file anyone may have edited or
// damaged: reading it must keep what it can, never crash, never hang, and
// never hand the run a file or folder outside the sandbox it runs in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/systemfolders.h"
#include "setup/installlog.h"
#include "setup/packagenames.h"
#include "setup/setuppackage.h"

namespace {

struct Workspace {
    Workspace() {
        dir = (std::filesystem::temp_directory_path() / ("logfuzz" + std::to_string(::getpid())))
                  .string();
        std::filesystem::create_directories(dir);
        roots = platform::SystemRoots::InSandbox(dir + "/root");
        roots.CreateFolders();
    }
    // Removed when the run ends, as the fuzzer ends it.
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    platform::SystemRoots roots;
};

bool Inside(const std::string& path, const std::string& folder) {
    return !path.empty() && path[0] == '/' && setup::IsPathUnder(path, folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace ws;
    const std::string log = ws.dir + "/Cargon.log";
    if (FILE* f = std::fopen(log.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    setup::TSetupPackage package(ws.roots);
    package.Folders().InitSystemFolders(ws.roots);
    // A package with something for the log to match: a component the user
    // may choose and a file type with one verb.
    setup::TComponentData component;
    component.name = "Main";
    component.userMayChoose = true;
    package.Tables().components.push_back(component);
    setup::TFileType type;
    type.extension = ".abc";
    type.actions.push_back({"open", setup::kNoFile, {}});
    package.Tables().fileTypes.push_back(type);

    setup::TPreviousInstall previous = setup::ReadInstallLogFile(package, log);
    const std::string sandbox = ws.roots.sandbox.string();
    for (const auto& path : previous.listedFiles)
        if (!Inside(path, sandbox))
            std::abort();
    for (const auto& path : previous.libraries)
        if (path.empty() || path[0] != '/')
            std::abort();
    for (const auto& v : package.Folders().Defined())
        if (v.native && !v.path.empty() && !Inside(v.path, sandbox))
            std::abort();
    return 0;
}
