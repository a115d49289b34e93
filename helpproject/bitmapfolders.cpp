#include "helpproject/bitmapfolders.h"

#include <algorithm>
#include <optional>

#include "helpproject/helputils.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/pathnames.h"
#include "platform/resolvepath.h"

namespace helpproject {

namespace fs = std::filesystem;

namespace {

// A full path in its plain form, without a trailing separator.
fs::path PlainPath(const fs::path& path) {
    fs::path plain = path.lexically_normal();
    if (!plain.has_filename() && plain.has_relative_path())
        plain = plain.parent_path();
    return plain;
}

} // namespace

std::optional<fs::path> FolderOfFile(const std::string& fileName) {
    try {
        return PlainPath(fs::absolute(platform::resolvePath(platform::ContainingFolder(fileName))));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> BitmapFolderEntries(std::string_view folders,
                                             std::string_view separators) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = folders.size();
        std::string entry = TrimText(std::string(folders.substr(start, end - start)));
        if (!entry.empty())
            entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

bool AddBitmapFolder(std::string& folders, std::string_view folder) {
    const std::string item = platform::ExcludeTrailingSeparator(std::string(folder));
    if (item.empty())
        return false;
    const std::vector<std::string> entries = BitmapFolderEntries(folders);
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const std::string& entry) { return platform::AnsiSameText(entry, item); }))
        return false;
    if (!folders.empty())
        folders += kBitmapFolderSeparator;
    folders += item;
    return true;
}

} // namespace helpproject

namespace helpproject {

bool IsRelativeBitmapFolder(std::string_view entry) {
    return !entry.empty() && platform::kAnySeparators.find(entry.front()) == std::string::npos &&
           !(entry.size() >= 2 && entry[1] == ':');
}

std::string RelativeBitmapFolder(const fs::path& folder, const fs::path& projectFolder) {
    const fs::path target = PlainPath(folder);
    const fs::path base = PlainPath(projectFolder);
    const fs::path targetParts = target.relative_path();
    const fs::path baseParts = base.relative_path();
    if (target.root_path() != base.root_path() || targetParts.empty() || baseParts.empty() ||
        *targetParts.begin() != *baseParts.begin())
        return platform::Utf8ToCp1252(target.string());
    const std::string relative = target.lexically_relative(base).generic_string();
    return platform::Utf8ToCp1252(relative.empty() ? "." : relative);
}

std::string BitmapFoldersSavedAs(const std::string& folders, const std::string& oldFileName,
                                 const std::string& newFileName,
                                 const std::vector<std::string>& madeRelative) {
    // A plain save: no entry changes, and no path need be looked up.
    if (TrimText(folders).empty() || (oldFileName == newFileName && madeRelative.empty()))
        return folders;
    const std::optional<fs::path> to = FolderOfFile(newFileName);
    // A project never saved has no folder its relative entries start from
    // yet: they start from where it is saved.
    const std::optional<fs::path> from =
        oldFileName.empty() ? std::nullopt : FolderOfFile(oldFileName);
    const bool moved = from && to && *from != *to;
    if (!to || (!moved && madeRelative.empty()))
        return folders;
    std::vector<std::string> entries = BitmapFolderEntries(folders, ";,");
    bool changed = false;
    for (std::string& entry : entries) {
        const bool relative = IsRelativeBitmapFolder(entry);
        const bool imported =
            !relative &&
            std::any_of(madeRelative.begin(), madeRelative.end(), [&](const std::string& full) {
                return platform::AnsiSameText(full, entry);
            });
        if (!imported && !(moved && relative))
            continue;
        try {
            const fs::path folder =
                relative ? platform::resolvePath(entry, *from) : platform::resolvePath(entry);
            std::string rebased = RelativeBitmapFolder(folder, *to);
            if (rebased != entry) {
                entry = std::move(rebased);
                changed = true;
            }
        } catch (const platform::PlatformError&) {
            // A drive nobody mapped: the entry stays as the user wrote it.
        }
    }
    if (!changed)
        return folders;
    std::string joined;
    for (const std::string& entry : entries) {
        if (!joined.empty())
            joined += kBitmapFolderSeparator;
        joined += entry;
    }
    return joined;
}

} // namespace helpproject
