// Feeds arbitrary bytes to the setup package's tables as they come out of
// the decompressor, so that the fuzzer works on their own syntax rather than
// on zlib's: the settings text, one folder's items, the file-type table and
// the component records (each packed into a package of its own here). The
// first byte chooses the table, whether the backdrop fields are read and how
// many files the package has; the rest is the table. Each ends in a result
// or a setup error, and a result names only files and components that exist.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "setup/packageheader.h"
#include "setup/packagereader.h"
#include "setup/packagetables.h"
#include "setup/setuperrors.h"
#include "tests/fuzz/scratchfile.h"

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

bool FileOrNone(std::uint16_t index, std::size_t fileCount) {
    return index == setup::kNoFile || index < fileCount;
}

void PutDWord(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A one-volume package whose data are the count and the records, each
// packed as the packer packs it.
std::string ComponentPackage(std::string_view records) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = records.find('\x1E', start);
        parts.push_back(records.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::string package(setup::TPackageReader::kOffsetPosition, '\0');
    PutDWord(package, setup::TPackageReader::kOffsetPosition + 4);
    PutDWord(package, 0); // one volume
    package.push_back(static_cast<char>(parts.size() > 255 ? 255 : parts.size()));
    for (std::string_view part : parts) {
        uLongf packedSize = compressBound(static_cast<uLong>(part.size()));
        std::string packed(packedSize, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(part.data()), static_cast<uLong>(part.size()),
                  Z_BEST_SPEED);
        PutDWord(package, static_cast<std::uint32_t>(packedSize));
        package.append(packed, 0, packedSize);
    }
    return package;
}

void Components(std::string_view records) {
    const std::string bytes = ComponentPackage(records);
    const auto path = fuzzsupport::ScratchFile(
        "components.pkg", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    setup::TPackageReader reader;
    reader.OpenPackage(path.string());
    const std::vector<setup::TComponentData> components = setup::ReadComponents(reader);
    for (const setup::TComponentData& component : components)
        for (std::uint8_t dependency : component.dependencies)
            Check(dependency < components.size());
}

void FolderItems(const std::string& data, std::size_t fileCount) {
    for (const setup::TFolderItem& item : setup::ParseFolderItems(data, fileCount)) {
        if (const auto* copy = std::get_if<setup::TCopyItem>(&item))
            Check(copy->fileIndex < fileCount);
        else if (const auto* shortcut = std::get_if<setup::TShortcutItem>(&item))
            Check(shortcut->targetIndex < fileCount && FileOrNone(shortcut->iconFile, fileCount));
        else if (const auto* url = std::get_if<setup::TUrlItem>(&item))
            Check(FileOrNone(url->iconFile, fileCount));
    }
}

void FileTypes(const std::string& data, std::size_t fileCount) {
    for (const setup::TFileType& type : setup::ParseFileTypes(data, fileCount)) {
        Check(FileOrNone(type.iconFile, fileCount));
        for (const setup::TFileTypeAction& action : type.actions)
            Check(FileOrNone(action.programFile, fileCount));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string table(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t fileCount = choice >> 3;
    try {
        switch (choice & 3) {
        case 0:
            (void)setup::ParseSettings(table, (choice & 4) != 0);
            break;
        case 1:
            FolderItems(table, fileCount);
            break;
        case 2:
            FileTypes(table, fileCount);
            break;
        default:
            Components(table);
            break;
        }
    } catch (const setup::ESetupError&) {
        // A clean refusal of a damaged or invalid table.
    }
    return 0;
}
