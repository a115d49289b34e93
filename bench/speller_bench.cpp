// Dictionary lookups and suggestions over Debian's american-english word list
// (package wamerican), with a dictionary built from the same list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "speller/dictionary.h"
#include "speller/dictionaryregistration.h"
#include "speller/userdictionary.h"
#include "speller/vxspeller.h"
// The test builder writes the dictionary (the program itself only reads them).
#include "tests/speller/dicbuilder_support.cpp"

namespace {

struct Fixture {
    std::vector<std::string> words;
    speller::TDictionary dictionary{"american-english.dic"};
    std::vector<std::pair<std::string, std::string>> misspellings; // (misspelt, intended)

    Fixture() {
        words = speller::testing::ReadWordList("/usr/share/dict/american-english");
        dictionary.LoadFromBytes(speller::testing::BuildDictionary(words));
        std::unordered_set<std::string> known(words.begin(), words.end());
        std::mt19937 random(2026);
        const std::string letters = "abcdefghijklmnopqrstuvwxyz";
        while (misspellings.size() < 2000) {
            const std::string& word = words[random() % words.size()];
            if (word.size() < 3)
                continue;
            std::string bad = word;
            std::size_t pos = random() % bad.size();
            switch (random() % 4) {
            case 0:
                bad.insert(pos, 1, letters[random() % 26]);
                break;
            case 1:
                bad.erase(pos, 1);
                break;
            case 2:
                bad[pos] = letters[random() % 26];
                break;
            default:
                if (pos + 1 < bad.size())
                    std::swap(bad[pos], bad[pos + 1]);
                break;
            }
            if (!known.count(bad))
                misspellings.emplace_back(bad, word);
        }
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// As the engine accepts a word: as written, or in lower case.
bool Accepts(const speller::TDictionary& dictionary, const std::string& word) {
    if (dictionary.IsWord(word))
        return true;
    std::string lower = platform::AnsiLowerCase(word);
    return lower != word && dictionary.IsWord(lower);
}

void BM_CheckAllWords(benchmark::State& state) {
    Fixture& data = Data();
    std::size_t found = 0;
    for (auto _ : state)
        for (const auto& word : data.words)
            found += Accepts(data.dictionary, word);
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * data.words.size()));
}
BENCHMARK(BM_CheckAllWords)->Unit(benchmark::kMillisecond);

void BM_Suggest2000Misspellings(benchmark::State& state) {
    Fixture& data = Data();
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const auto& [bad, intended] : data.misspellings) {
            auto suggestions = speller::QuickSuggestionsFrom({&data.dictionary}, bad);
            for (const auto& s : suggestions)
                if (s == intended) {
                    ++hits;
                    break;
                }
        }
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / data.misspellings.size();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * data.misspellings.size()));
}
BENCHMARK(BM_Suggest2000Misspellings)->Unit(benchmark::kMillisecond);

void BM_LoadDictionary(benchmark::State& state) {
    static const std::string bytes = speller::testing::BuildDictionary(Data().words);
    for (auto _ : state) {
        speller::TDictionary dictionary("en.dic");
        dictionary.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(dictionary.Loaded());
    }
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);

// A file of the benchmark's own in the temporary folder.
std::filesystem::path BenchFile(const std::string& name, const std::string& text) {
    const auto folder = std::filesystem::temp_directory_path() / "bwbench-speller";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << text;
    return folder / name;
}

// A plain user word list of 20000 words in no order, as a hand-made list is.
void BM_LoadPlainWordList(benchmark::State& state) {
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "w" + std::to_string(random() % 10000000) + "\r\n";
    const auto file = BenchFile("plain.dic", text);
    for (auto _ : state) {
        speller::TUserDictionary list(file);
        benchmark::DoNotOptimize(list.Words().Count());
    }
}
BENCHMARK(BM_LoadPlainWordList)->Unit(benchmark::kMillisecond);

// The dictionary catalogue beside a portable program, with a section for
// each of `range(0)` languages.
void BM_ReadCatalogue(benchmark::State& state) {
    std::string text = "[General]\r\nCount=" + std::to_string(state.range(0)) + "\r\n";
    for (int i = 0; i < state.range(0); ++i)
        text += "[Dict" + std::to_string(i) + "]\r\nName=L" + std::to_string(i) + "\r\nFiles=f" +
                std::to_string(i) + ".dic\r\nDataFormat=win1252\r\n";
    const auto file = BenchFile(std::string(speller::kCatalogueFileName), text);
    const auto registry = platform::OpenMemoryRegistry();
    speller::TDictionaryPlaces places;
    places.ProgramFolder = file.parent_path();
    places.OnRemovableDrive = true;
    for (auto _ : state) {
        speller::TDictionaryRegistration registration(*registry, places);
        registration.Read();
        benchmark::DoNotOptimize(registration.Installed().size());
    }
}
BENCHMARK(BM_ReadCatalogue)->Arg(10)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
