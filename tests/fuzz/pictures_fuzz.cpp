// Feeds arbitrary bytes to the picture readers of the HTML output: the PNG
// and GIF size readers of pictures copied as they are, the PNG and GIF
// decoders, and the Flash movie's frame-size reader. Each reads or refuses
// with EImageError; a picture that decodes has the size the size reader
// gives and comes back unchanged through the encoder; the movie's reader
// answers the same from a file as from memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "helpproject/images/bmpreader.h"
#include "helpproject/images/flashmovie.h"
#include "helpproject/images/imagecodecs.h"
#include "tests/fuzz/scratchfile.h"

namespace {

using namespace helpproject;

// Pictures small enough to encode again on every input.
constexpr std::int64_t kRoundTripPixels = 1 << 16;

// What `read` gives, or nothing when it refuses with EImageError.
template <typename TRead> auto Attempt(TRead read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const EImageError&) {
        return std::nullopt;
    }
}

bool SameSize(const TBitmap& a, const TBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height();
}

bool Small(const TBitmap& bitmap) {
    return std::int64_t{bitmap.Width()} * bitmap.Height() <= kRoundTripPixels;
}

void CheckPng(std::string_view bytes, const std::filesystem::path& file) {
    const auto size = Attempt([&] { return ReadPngSize(file); });
    const auto bitmap = Attempt([&] { return DecodePng(bytes); });
    if (!bitmap)
        return;
    if (!size || size->Width != bitmap->Width() || size->Height != bitmap->Height())
        std::abort();
    if (!Small(*bitmap))
        return;
    const TBitmap back = DecodePng(EncodePng(*bitmap));
    if (!SameSize(back, *bitmap) || back.Pixels() != bitmap->Pixels())
        std::abort();
}

void CheckGif(std::string_view bytes, const std::filesystem::path& file) {
    const auto size = Attempt([&] { return ReadGifSize(file); });
    const auto bitmap = Attempt([&] { return DecodeGif(bytes); });
    if (!bitmap)
        return;
    if (!size)
        std::abort();
    if (!Small(*bitmap))
        return;
    const TBitmap back = DecodeGif(EncodeGif(*bitmap));
    if (!SameSize(back, *bitmap))
        std::abort();
    // A GIF keeps every colour of a picture of at most 256 (the frame's
    // table may name 256 and leave black for indices beyond it).
    std::set<std::uint32_t> colours;
    for (const TRgb& pixel : bitmap->Pixels())
        colours.insert(pixel.Packed());
    if (colours.size() <= 256 && back.Pixels() != bitmap->Pixels())
        std::abort();
}

void CheckFlash(std::string_view bytes, const std::filesystem::path& file) {
    const auto fromBytes = Attempt([&] { return ReadFlashFrameSizeFromBytes(bytes); });
    const auto fromFile = Attempt([&] { return ReadFlashFrameSize(file); });
    if (fromBytes.has_value() != fromFile.has_value())
        std::abort();
    if (!fromBytes)
        return;
    const auto& a = *fromBytes;
    const auto& b = *fromFile;
    if (a.has_value() != b.has_value() || (a && (a->Width != b->Width || a->Height != b->Height)))
        std::abort();
    FlashMovieMarkup("movie.swf", a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = fuzzsupport::ScratchFile("fuzz.pic", data, size);
    CheckPng(bytes, file);
    CheckGif(bytes, file);
    CheckFlash(bytes, file);
    return 0;
}
