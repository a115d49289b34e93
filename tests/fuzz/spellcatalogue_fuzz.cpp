// Feeds arbitrary bytes to the reading of the dictionary server's catalogue
// reply. Every language it offers names only dictionary files and fits the
// header's fields; offering it to the download window and installing it
// asks the transfer only for such files, each into the chosen folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "speller/dictionaryregistration.h"
#include "speller/spellgetmodel.h"
#include "tests/fuzz/scratchfile.h"

namespace {

// Checks what the download asks for and lets no file arrive.
class TRefusingFetcher : public speller::IDictionaryFetcher {
public:
    explicit TRefusingFetcher(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void Fetch(const std::string& fileName, const std::filesystem::path& target) override {
        if (!speller::IsDictionaryFileName(fileName) || target.parent_path() != folder_)
            std::abort();
        throw std::runtime_error("not fetched");
    }

private:
    std::filesystem::path folder_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace speller;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    TCatalogueReply reply = ParseCatalogueReply(body);
    if (reply.Kind != TCatalogueReply::List && (!reply.Offered.empty() || !reply.Refused.empty()))
        std::abort();
    for (const TDictionaryHeader& header : reply.Offered) {
        if (header.Name.empty() || header.Name.size() > 63 || header.Files.size() > 63 ||
            header.IgnorePrefixes.size() > 63 || header.IgnoreSuffixes.size() > 63 ||
            header.DataFormat.empty() || header.DataFormat.size() > 15)
            std::abort();
        const auto names = header.FileNames();
        if (names.empty())
            std::abort();
        for (const std::string& name : names)
            if (!IsDictionaryFileName(name))
                std::abort();
    }
    if (reply.Offered.empty())
        return 0;

    const std::unique_ptr<platform::Registry> registry = platform::OpenMemoryRegistry();
    TDictionaryPlaces places;
    places.AppDataFolder = fuzzsupport::ScratchFolder() / "appdata";
    TDictionaryRegistration registration(*registry, places);
    TSpellGetModel model(registration);
    model.SetOffered(reply.Offered);
    const auto rows = model.Rows();
    if (rows.size() != reply.Offered.size())
        std::abort();
    const std::filesystem::path folder = fuzzsupport::ScratchFolder() / "dictionaries";
    TRefusingFetcher fetcher(folder);
    std::size_t tried = 0;
    for (const TSpellGetRow& row : rows) {
        TSpellGetModel::ButtonsFor(&row);
        if (++tried > 4)
            break;
        try {
            model.Install(row, folder, fetcher);
            std::abort(); // no file arrived, so nothing can be installed
        } catch (const std::exception&) {
        }
    }
    if (!model.Installed().empty())
        std::abort();
    return 0;
}
