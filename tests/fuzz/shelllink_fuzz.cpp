// Feeds arbitrary bytes to the shortcut (.lnk) reader: it parses or refuses
// with std::runtime_error, reads the same from a file as from memory, and
// what it reads is saved and read back to the same properties.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "components/shelllink.h"
#include "tests/fuzz/scratchfile.h"

namespace {

bool Same(const components::TShellLink& a, const components::TShellLink& b) {
    return a.Arguments == b.Arguments && a.Description == b.Description && a.HotKey == b.HotKey &&
           a.IconPath == b.IconPath && a.IconIndex == b.IconIndex && a.Path == b.Path &&
           a.ShowCmd == b.ShowCmd && a.WorkingDirectory == b.WorkingDirectory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = fuzzsupport::ScratchFile("fuzz.lnk", data, size).string();
    components::TShellLink link;
    try {
        link.Parse(bytes);
    } catch (const std::runtime_error&) {
        try {
            components::ResolveShortcut(file);
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()) != "Cannot load " + file)
                std::abort();
            return 0;
        }
        std::abort();
    }
    if (components::ResolveShortcut(file) != (link.Path.empty() ? file : link.Path))
        std::abort();
    components::TShellLink back;
    back.Parse(link.Serialize());
    if (!Same(back, link))
        std::abort();
    return 0;
}
