#include "platform/ansicodepages.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int kPages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258};

} // namespace

TEST(AnsiCodePages, EveryAsciiByteRoundTripsInEveryPage) {
    for (int page : kPages) {
        ASSERT_TRUE(KnowsAnsiCodePage(page)) << page;
        for (int byte = 0; byte < 0x80; ++byte) {
            const std::string bytes(1, static_cast<char>(byte));
            const TDecodedChar decoded = DecodeAnsiChar(page, bytes);
            EXPECT_EQ(decoded.CodePoint, static_cast<char32_t>(byte)) << page << " " << byte;
            EXPECT_EQ(decoded.Length, 1u) << page << " " << byte;
            EXPECT_EQ(EncodeAnsiChar(page, static_cast<char32_t>(byte)), bytes)
                << page << " " << byte;
        }
    }
}

// Pages with combining marks hold a letter back in case a mark follows;
// a letter on its own still reads and writes as itself.
TEST(AnsiCodePages, LettersOfPagesWithCombiningMarks) {
    const struct {
        int page;
        unsigned char byte;
        char32_t codePoint;
    } cases[] = {
        {1258, 0xE3, U'\u0103'}, // a with breve
        {1258, 0xF5, U'\u01A1'}, // o with horn
        {1258, 0xF0, U'\u0111'}, // d with stroke
        {1258, 0xCC, U'\u0300'}, // the combining grave accent itself
        {1255, 0xE0, U'\u05D0'}, // alef
        {1255, 0xF9, U'\u05E9'}, // shin
        {1255, 0xFA, U'\u05EA'}, // tav
    };
    for (const auto& c : cases) {
        const std::string bytes(1, static_cast<char>(c.byte));
        EXPECT_EQ(DecodeAnsiChar(c.page, bytes).CodePoint, c.codePoint) << c.page << " " << c.byte;
        EXPECT_EQ(EncodeAnsiChar(c.page, c.codePoint), bytes) << c.page << " " << c.byte;
    }
    // Still undefined where the page defines nothing.
    EXPECT_EQ(DecodeAnsiChar(1255, "\xFF").CodePoint, U'\uFFFD');
}
