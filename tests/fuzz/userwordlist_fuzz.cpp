// Feeds arbitrary bytes to the plain user word list (a ".dic" file of one
// word a line, read-only). Every line of the file is a word of the list,
// found again at its own place, and nothing can be learned into it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "speller/userdictionary.h"
#include "tests/fuzz/scratchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = fuzzsupport::ScratchFile("fuzz.dic", data, size);
    speller::TUserDictionary list(file);
    if (!list.PlainList() || list.CanLearn() || !list.LoadError().empty())
        std::abort();
    const auto& words = list.Words();
    for (std::size_t i = 0; i < words.Count(); ++i) {
        if (words[i].empty() || words[i].find_first_of("\r\n") != std::string::npos ||
            words.IndexOf(words[i]) != static_cast<int>(i))
            std::abort();
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > pos && !list.Contains(text.substr(pos, end - pos)))
            std::abort();
        pos = end + 1;
    }
    list.AddWord("fuzzword");
    list.AddAutoCorrect("fuzzword", "replacement");
    if (list.Modified() || !list.FindAutoCorrect("fuzzword").empty())
        std::abort();
    return 0;
}
