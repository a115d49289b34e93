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

template <typename TRead> std::optional<TImageSize> SizeOf(TRead read) {
    try {
        return read();
    } catch (const EImageError&) {
        return std::nullopt;
    }
}

void CheckPng(std::string_view bytes, const std::filesystem::path& file) {
    const auto size = SizeOf([&] { return ReadPngSize(file); });
    TBitmap bitmap;
    try {
        bitmap = DecodePng(bytes);
    } catch (const EImageError&) {
        return;
    }
    if (!size || size->Width != bitmap.Width() || size->Height != bitmap.Height())
        std::abort();
    if (std::int64_t{bitmap.Width()} * bitmap.Height() > kRoundTripPixels)
        return;
    const TBitmap back = DecodePng(EncodePng(bitmap));
    if (back.Width() != bitmap.Width() || back.Height() != bitmap.Height() ||
        back.Pixels() != bitmap.Pixels())
        std::abort();
}

void CheckGif(std::string_view bytes, const std::filesystem::path& file) {
    const auto size = SizeOf([&] { return ReadGifSize(file); });
    TBitmap bitmap;
    try {
        bitmap = DecodeGif(bytes);
    } catch (const EImageError&) {
        return;
    }
    if (!size)
        std::abort();
    if (bitmap.Empty() || std::int64_t{bitmap.Width()} * bitmap.Height() > kRoundTripPixels)
        return;
    const TBitmap back = DecodeGif(EncodeGif(bitmap));
    if (back.Width() != bitmap.Width() || back.Height() != bitmap.Height())
        std::abort();
    // A GIF keeps every colour of a picture of at most 256 (the frame's
    // table may name 256 and leave black for indices beyond it).
    std::set<std::uint32_t> colours;
    for (const TRgb& pixel : bitmap.Pixels())
        colours.insert(pixel.Packed());
    if (colours.size() <= 256 && back.Pixels() != bitmap.Pixels())
        std::abort();
}

void CheckFlash(std::string_view bytes, const std::filesystem::path& file) {
    std::optional<TFlashFrameSize> fromBytes, fromFile;
    bool bytesFailed = false, fileFailed = false;
    try {
        fromBytes = ReadFlashFrameSizeFromBytes(bytes);
    } catch (const EImageError&) {
        bytesFailed = true;
    }
    try {
        fromFile = ReadFlashFrameSize(file);
    } catch (const EImageError&) {
        fileFailed = true;
    }
    if (bytesFailed != fileFailed || fromBytes.has_value() != fromFile.has_value())
        std::abort();
    if (fromBytes && (fromBytes->Width != fromFile->Width || fromBytes->Height != fromFile->Height))
        std::abort();
    FlashMovieMarkup("movie.swf", fromBytes);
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
