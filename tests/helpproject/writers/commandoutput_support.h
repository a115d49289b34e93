#pragma once
// What a shell command prints on its standard output (empty when it cannot
// be started): for tests that read files with outside tools.
#include <cstdio>
#include <string>

namespace helpproject::testing {

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

} // namespace helpproject::testing
