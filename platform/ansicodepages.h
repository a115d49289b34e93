#pragma once
// Text in the ANSI code pages of other locales than the program's own
// Windows-1252 (1250, 1251, 1253 ... 1258, 874, and the double-byte pages
// 932, 936, 949 and 950), as topic files written in other languages hold
// it: decoded into Unicode and encoded again, through the C library's
// character-set conversion.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether text of this code page can be converted here.
bool KnowsAnsiCodePage(int codePage);

// One character of `bytes` (its first, or its first two in a double-byte
// page) as a code point, with how many bytes it took (0 for empty text). A
// byte the page leaves undefined, or a lead byte cut off from its trail
// byte, is U+FFFD and takes one byte. An unknown code page reads as
// Windows-1252.
struct TDecodedChar {
    char32_t CodePoint = 0;
    std::size_t Length = 0;
};
TDecodedChar DecodeAnsiChar(int codePage, std::string_view bytes);

// The bytes of a code point in the code page; nothing when the page cannot
// hold it (or is unknown).
std::optional<std::string> EncodeAnsiChar(int codePage, char32_t codePoint);

} // namespace platform
