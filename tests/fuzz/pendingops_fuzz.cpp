// The list of operations left for the next start lies in a file that
// anything running as the user may have changed: reading it must never
// crash or hang, what it keeps must read back the same after a save, and
// carrying it out must never touch anything outside the folders it is
// confined to.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/fileio.h"
#include "setup/folders.h"

namespace {

namespace fs = std::filesystem;

struct Workspace {
    Workspace() {
        dir = (fs::temp_directory_path() / ("pendingfuzz" + std::to_string(::getpid()))).string();
        fs::create_directories(dir + "/box/app");
        fs::create_directories(dir + "/outside");
    }
    // Removed when the run ends, as the fuzzer ends it.
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

void Put(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace ws;
    const std::string box = ws.dir + "/box";
    const std::string list = ws.dir + "/pending-renames";
    // Files the list may name: two inside the folder it is confined to, one
    // outside that must stay as it is.
    Put(box + "/app/a.txt", "a");
    Put(box + "/app/cgnAAAAAAAA.tmp", "new");
    Put(ws.dir + "/outside/keep.txt", "keep");
    std::error_code ec;
    fs::remove(ws.dir + "/outside/a.txt", ec);

    std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* from : {"@B", "@O"}) {
        const std::string to = from[1] == 'B' ? box : ws.dir + "/outside";
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, 2, to);
    }
    Put(list, text);

    setup::TPendingFileOperations pending(list);
    const auto entries = pending.Entries();
    // A list saved again reads back as it was.
    setup::TPendingFileOperations copy(ws.dir + "/again");
    auto inside = [&](const std::string& path) {
        return path.rfind(ws.dir + "/", 0) == 0 && path.find("/..") == std::string::npos;
    };
    for (const auto& e : entries) {
        // A replacement saved again may remove the temporary file of an
        // earlier one: only ever one of the workspace's.
        if (!inside(e.source) || (e.rename && !inside(e.target)))
            continue;
        try {
            if (e.rename)
                copy.AddRename(e.source, e.target);
            else
                copy.AddDelete(e.source);
        } catch (const std::exception&) {
            // A path that cannot be listed is refused whole.
        }
    }
    for (const auto& e : copy.Entries()) {
        bool listed = false;
        for (const auto& original : entries)
            listed = listed || (original.rename == e.rename && original.source == e.source &&
                                original.target == e.target);
        if (!listed)
            std::abort();
    }
    fs::remove(ws.dir + "/again", ec);

    pending.Apply({box});
    struct stat st {};
    if (::stat((ws.dir + "/outside/keep.txt").c_str(), &st) != 0 || st.st_size != 4 ||
        ::stat((ws.dir + "/outside/a.txt").c_str(), &st) == 0)
        std::abort();
    return 0;
}
