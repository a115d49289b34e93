#pragma once
// Readers that take a file name get the fuzz input as a file: one private
// folder per process (in memory where the system offers it, so that a run
// is not bound by the disk), removed when the process ends.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzzsupport {

inline const std::filesystem::path& ScratchFolder() {
    struct TFolder {
        std::filesystem::path path;
        TFolder() {
            std::error_code ec;
            std::filesystem::path base("/dev/shm");
            if (!std::filesystem::is_directory(base, ec))
                base = std::filesystem::temp_directory_path();
            path = base / ("bwfuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~TFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const TFolder folder;
    return folder.path;
}

// Writes the bytes to `name` in the scratch folder and returns its path.
inline std::filesystem::path ScratchFile(const std::string& name, const std::uint8_t* data,
                                         std::size_t size) {
    const std::filesystem::path path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace fuzzsupport
