// Fuzz target of the help project file readers: the .hpj with its [MAP]
// includes, the INI reader, the map and include lines, the numbers and
// Booleans, and where the files a project names are looked for. The input
// is the .hpj followed by the headers it may include, split at "\x01"; an
// include takes the part its name's length points at, so that headers
// include themselves and each other. Beyond "no crash, no hang" it checks
// that every name is read once, however often it is included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "helpproject/import/hpjfile.h"
#include "platform/codepage.h"

using namespace helpproject;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

std::vector<std::string_view> Parts(std::string_view input) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\x01', start);
        parts.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = Parts(input);
    std::map<std::string, int> reads;
    const THpjIncludeReader reader = [&](const std::string& name, std::string& problem,
                                         std::string& key) -> std::optional<std::string> {
        if (name.size() % 5 == 4) {
            problem = "not found";
            return std::nullopt;
        }
        const std::size_t part = 1 + name.size() % parts.size();
        if (part >= parts.size()) {
            problem = "not found";
            return std::nullopt;
        }
        key = "part" + std::to_string(part);
        ++reads[platform::AnsiLowerCase(name)];
        return std::string(parts[part]);
    };
    const THpjFile hpj = ParseHpj(parts[0], reader);
    for (const auto& [key, count] : reads)
        Check(count == 1);

    for (const auto& [id, number] : hpj.Map) {
        (void)hpj.MappedNumber(id);
        std::int32_t value = 0;
        if (ParseMapNumber(number, value))
            Check(value >= 1);
    }
    for (const auto& [alias, target] : hpj.AliasLines)
        (void)hpj.AliasTarget(alias);
    const std::filesystem::path base = "/help";
    const std::vector<std::filesystem::path> roots = HpjRootFolders(hpj, base);
    for (const std::string& file : hpj.Files)
        (void)HpjFileCandidates(file, roots, base);
    if (const std::optional<std::string> compress = hpj.Option("Compress"))
        (void)ReadHpjCompress(*compress, false);
    std::string value;
    (void)ReadIniValue(parts[0], "WINDOWS", "main", value);
    (void)ReadHpjBoolean(parts[0].substr(0, 16), true);
    std::string id, number;
    (void)ParseMapLine(parts[0], id, number);
    (void)ParseIncludeLine(parts[0]);
    (void)StripHpjComment(parts[0]);
    return 0;
}
