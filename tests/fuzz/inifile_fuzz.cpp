// Feeds arbitrary bytes to the INI readers of the speller: the parsed
// document, the dictionary catalogue "VXSpell.ini" beside a portable
// program, and a user word list (.udt, the enhanced INI's string lists).
// Text written back must read back: the document's own text, a key written
// into it, and a word list saved with one more word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "speller/dictionaryregistration.h"
#include "speller/enhancedini.h"
#include "speller/inifile.h"
#include "speller/userdictionary.h"
#include "tests/fuzz/scratchfile.h"

namespace {

using speller::TIniDocument;

bool SameLines(const TIniDocument& a, const TIniDocument& b) {
    if (a.Lines().size() != b.Lines().size())
        return false;
    for (std::size_t i = 0; i < a.Lines().size(); ++i) {
        const auto& x = a.Lines()[i];
        const auto& y = b.Lines()[i];
        if (x.kind != y.kind || x.name != y.name || x.value != y.value)
            return false;
    }
    return true;
}

// A value the reader gives back as it was written: no blanks at its ends
// and not enclosed in a pair of equal quotes, which the reader strips.
bool ReadsBackUnchanged(std::string_view value) {
    if (value.empty())
        return true;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
        value.back() == '\t')
        return false;
    return !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
             value.back() == value.front());
}

void CheckDocument(std::string_view text) {
    TIniDocument doc = TIniDocument::Parse(text);
    const TIniDocument again = TIniDocument::Parse(doc.Text());
    if (!SameLines(doc, again))
        std::abort();
    for (const std::string& section : doc.SectionNames()) {
        doc.KeyNames(section);
        doc.Read(section, "Name");
    }
    doc.Write("Fuzz", "Key", "value");
    doc.WriteKeys("General", {{"Count", "2"}, {"Other", "x y"}});
    if (doc.Read("Fuzz", "Key") != "value" || doc.Read("General", "Count") != "2" ||
        doc.Read("General", "Other") != "x y")
        std::abort();
    if (!SameLines(doc, TIniDocument::Parse(doc.Text())))
        std::abort();
    doc.DeleteKey("Fuzz", "Key");
    doc.EraseSection("General");
}

void CheckCatalogue(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path program = fuzzsupport::ScratchFolder() / "program";
    std::filesystem::create_directories(program);
    fuzzsupport::ScratchFile("program/VXSpell.ini", data, size);
    const std::unique_ptr<platform::Registry> registry = platform::OpenMemoryRegistry();
    speller::TDictionaryPlaces places;
    places.ProgramFolder = program;
    places.OnRemovableDrive = true;
    places.AppDataFolder = fuzzsupport::ScratchFolder() / "appdata";
    speller::TDictionaryRegistration registration(*registry, places);
    registration.Read();
    for (const speller::TDictionaryHeader& header : registration.Installed())
        if (header.Name.size() > 63 || header.Files.size() > 63 || header.DataFormat.empty() ||
            header.DataFormat.size() > 15)
            std::abort();
    if (registration.Folder().empty())
        std::abort();
}

void CheckWordList(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzzsupport::ScratchFile("fuzz.udt", data, size);
    std::vector<std::string> words, corrections;
    {
        speller::TUserDictionary list(file);
        if (!list.LoadError().empty())
            return;
        words = list.Words().Words();
        for (std::size_t i = 0; i < list.AutoCorrectWords().size(); ++i)
            corrections.push_back(list.AutoCorrectWords()[i] + "@@@" +
                                  list.AutoCorrectReplacements()[i]);
        list.AddWord("fuzzword");
        list.Save();
    }
    speller::TUserDictionary back(file);
    if (!back.LoadError().empty() || !back.Contains("fuzzword"))
        std::abort();
    for (const std::string& word : words)
        if (ReadsBackUnchanged(word) && !back.Contains(word))
            std::abort();
    std::size_t kept = 0;
    for (const std::string& entry : corrections)
        kept += ReadsBackUnchanged(entry) ? 1 : 0;
    if (back.AutoCorrectWords().size() < kept)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckCatalogue(data, size);
    CheckWordList(data, size);
    return 0;
}
