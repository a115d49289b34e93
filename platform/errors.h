#pragma once
// The error the platform layer throws. Its message is meant for the user: it
// names the file or key involved and, where an operating-system call failed,
// the system's own explanation.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

// A path of the programs' own that cannot be used as it stands (a link, a
// FIFO or a device where a folder or a regular file belongs): not a matter
// of rights or of bad input, and said as such.
class UnusablePathError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// A path that is refused because a step of it is a symbolic link where no
// link may be followed.
class LinkedPathError : public UnusablePathError {
public:
    using UnusablePathError::UnusablePathError;
};

// "<what> "<path>": <strerror(err)>", for failed system calls.
[[noreturn]] void ThrowSystemError(std::string_view what, const std::filesystem::path& path,
                                   int err);
// The same message without throwing (for logs and destructors).
std::string SystemErrorMessage(std::string_view what, const std::filesystem::path& path, int err);

} // namespace platform
