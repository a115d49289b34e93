#pragma once
// The project's bitmap folders: one text of folders, as the options dialog,
// the bitmap and movie commands and the component-help generator keep it
// (entries separated by ","), read by every writer that looks for pictures.
// A relative entry starts from the project file's folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helpproject {

// The folder list's separator, which the commands write between entries.
inline constexpr std::string_view kBitmapFolderSeparator = ",";

// The entries of a folder list, split at any of `separators`, trimmed, empty
// ones left out.
std::vector<std::string> BitmapFolderEntries(std::string_view folders,
                                             std::string_view separators = kBitmapFolderSeparator);

// Appends `folder` (without a trailing separator) to the list unless an
// entry already names it, ignoring case. False when nothing was added.
bool AddBitmapFolder(std::string& folders, std::string_view folder);

// The full path of the folder a project file lies in, in its plain form
// (no trailing separator); nothing when its drive maps nowhere.
std::optional<std::filesystem::path> FolderOfFile(const std::string& fileName);

// Whether an entry names its folder from the project's folder: it has no
// drive and does not start at a root.
bool IsRelativeBitmapFolder(std::string_view entry);

// `folder` (a full path) as an entry relative to `projectFolder` (a full
// path), with "/" between its parts ("." for the project's folder itself).
// A folder that shares nothing but the root with the project's folder (on
// another drive, or under another folder of the root) has no relative form
// worth the name: it stays its full path.
std::string RelativeBitmapFolder(const std::filesystem::path& folder,
                                 const std::filesystem::path& projectFolder);

// The folder list of a project kept in `oldFileName` (empty: never saved)
// as it is to be saved in `newFileName`, so that every entry still names
// the same folder: relative entries are rebased on the new file's folder,
// and the entries of `madeRelative` (full paths an import found) become
// relative to it. The list comes back as it stands when nothing changes;
// otherwise its entries are joined by ",". Paths whose drive maps nowhere
// stay as they are.
std::string BitmapFoldersSavedAs(const std::string& folders, const std::string& oldFileName,
                                 const std::string& newFileName,
                                 const std::vector<std::string>& madeRelative);

} // namespace helpproject
