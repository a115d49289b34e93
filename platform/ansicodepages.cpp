#include "platform/ansicodepages.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kProgramCodePage = 1252;

// The pages converted here; 1252 is the program's own.
constexpr int kConvertedPages[] = {874,  932,  936,  949,  950,  1250, 1251,
                                   1253, 1254, 1255, 1256, 1257, 1258};
constexpr std::size_t kConvertedPageCount = std::size(kConvertedPages);

bool IsDoubleBytePage(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// The page's place in kConvertedPages, or kConvertedPageCount.
std::size_t PageIndex(int codePage) {
    std::size_t i = 0;
    while (i < kConvertedPageCount && kConvertedPages[i] != codePage)
        ++i;
    return i;
}

// One code page read once, through the C library, into tables that any
// thread may then read.
class TCodePageTable {
public:
    // Nothing when the C library does not know the page.
    static std::unique_ptr<TCodePageTable> Load(int codePage) {
        iconv_t cd = iconv_open("UTF-32LE", ("CP" + std::to_string(codePage)).c_str());
        if (cd == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        auto table = std::unique_ptr<TCodePageTable>(new TCodePageTable);
        for (int byte = 0; byte < 256; ++byte) {
            const char single[1] = {static_cast<char>(byte)};
            const Result result = Convert(cd, std::string_view(single, 1));
            if (result.kind == Result::Char) {
                table->single_[byte] = result.codePoint;
                table->Learn(result.codePoint, std::string(single, 1));
            } else if (result.kind == Result::Incomplete && IsDoubleBytePage(codePage)) {
                table->lead_[byte] = true;
                for (int trail = 0x40; trail <= 0xFE; ++trail) {
                    const char pair[2] = {static_cast<char>(byte), static_cast<char>(trail)};
                    const Result two = Convert(cd, std::string_view(pair, 2));
                    if (two.kind != Result::Char)
                        continue;
                    table->pairs_.emplace(byte << 8 | trail, two.codePoint);
                    table->Learn(two.codePoint, std::string(pair, 2));
                }
            }
        }
        iconv_close(cd);
        return table;
    }

    TDecodedChar Decode(std::string_view bytes) const {
        const auto first = static_cast<unsigned char>(bytes[0]);
        if (!lead_[first])
            return {single_[first], 1};
        if (bytes.size() < 2)
            return {kReplacement, 1};
        const auto pair = pairs_.find(first << 8 | static_cast<unsigned char>(bytes[1]));
        if (pair == pairs_.end())
            return {kReplacement, 1};
        return {pair->second, 2};
    }

    std::optional<std::string> Encode(char32_t codePoint) const {
        const auto found = encode_.find(codePoint);
        if (found == encode_.end())
            return std::nullopt;
        return found->second;
    }

private:
    struct Result {
        enum Kind { Char, Incomplete, Invalid } kind = Invalid;
        char32_t codePoint = 0;
    };

    TCodePageTable() { single_.fill(kReplacement); }

    static Result Convert(iconv_t cd, std::string_view bytes) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh start
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        unsigned char out[8] = {};
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return {errno == EINVAL ? Result::Incomplete : Result::Invalid, 0};
        // Pages with combining marks (1255, 1258) hold a base character
        // back in case a mark follows: the end of the input lets it out.
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return {};
        if (inLeft != 0 || sizeof out - outLeft != 4)
            return {};
        return {Result::Char, static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                                                    static_cast<char32_t>(out[3]) << 24)};
    }

    // The first bytes found for a code point are the ones it is written as.
    void Learn(char32_t codePoint, std::string bytes) {
        encode_.try_emplace(codePoint, std::move(bytes));
    }

    std::array<char32_t, 256> single_{};
    std::array<bool, 256> lead_{};
    std::unordered_map<int, char32_t> pairs_;
    std::unordered_map<char32_t, std::string> encode_;
};

// The table of a converted code page, read on first use; nullptr for
// another page, or one the C library lacks.
const TCodePageTable* TableOf(int codePage) {
    static std::once_flag loaded[kConvertedPageCount];
    static std::unique_ptr<TCodePageTable> tables[kConvertedPageCount];
    const std::size_t i = PageIndex(codePage);
    if (i == kConvertedPageCount)
        return nullptr;
    std::call_once(loaded[i], [i, codePage] { tables[i] = TCodePageTable::Load(codePage); });
    return tables[i].get();
}

} // namespace

bool KnowsAnsiCodePage(int codePage) {
    return codePage == kProgramCodePage || TableOf(codePage) != nullptr;
}

TDecodedChar DecodeAnsiChar(int codePage, std::string_view bytes) {
    if (bytes.empty())
        return {};
    if (const TCodePageTable* table = TableOf(codePage))
        return table->Decode(bytes);
    return {Cp1252ToUnicode(static_cast<unsigned char>(bytes[0])), 1};
}

std::optional<std::string> EncodeAnsiChar(int codePage, char32_t codePoint) {
    if (codePage == kProgramCodePage) {
        const int byte = UnicodeToCp1252(codePoint);
        if (byte < 0)
            return std::nullopt;
        return std::string(1, static_cast<char>(byte));
    }
    if (const TCodePageTable* table = TableOf(codePage))
        return table->Encode(codePoint);
    return std::nullopt;
}

} // namespace platform
