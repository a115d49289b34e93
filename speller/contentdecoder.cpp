#include "speller/contentdecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace speller {

namespace {

constexpr std::string_view kDamaged = "The server's compressed answer is damaged";

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t first = out.find_first_not_of(" \t");
    const std::size_t last = out.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

} // namespace

struct TContentDecoder::TInflate {
    z_stream Stream{};
    bool Ended = false;
    ~TInflate() { inflateEnd(&Stream); }
};

TContentDecoder::TContentDecoder(std::string_view encoding) {
    const std::string name = Lower(encoding);
    if (name.empty() || name == "identity")
        return;
    if (name != "gzip" && name != "x-gzip" && name != "deflate")
        throw std::runtime_error("The server's answer is in an encoding the program does not "
                                 "read (" +
                                 std::string(encoding) + ").");
    inflate_ = std::make_unique<TInflate>();
    // 32 + 15: a gzip or a zlib header, whichever the stream has.
    if (inflateInit2(&inflate_->Stream, 32 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("Out of memory.");
}

TContentDecoder::~TContentDecoder() = default;

bool TContentDecoder::Feed(std::string_view in, const TOut& out) {
    if (!inflate_)
        return in.empty() || out(in);
    if (in.empty())
        return true;
    if (inflate_->Ended)
        throw std::runtime_error(std::string(kDamaged) + ": bytes follow the end of its stream.");
    z_stream& stream = inflate_->Stream;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    char buffer[64 * 1024];
    while (stream.avail_in > 0 || stream.avail_out == 0) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            throw std::runtime_error(std::string(kDamaged) + ": " +
                                     (stream.msg ? stream.msg : "it cannot be inflated") + ".");
        const std::size_t produced = sizeof(buffer) - stream.avail_out;
        if (produced > 0 && !out(std::string_view(buffer, produced)))
            return false;
        if (status == Z_STREAM_END) {
            inflate_->Ended = true;
            if (stream.avail_in > 0)
                throw std::runtime_error(std::string(kDamaged) +
                                         ": bytes follow the end of its stream.");
            return true;
        }
        if (status == Z_BUF_ERROR && produced == 0)
            break; // it needs more input
    }
    return true;
}

void TContentDecoder::Finish() const {
    if (inflate_ && !inflate_->Ended)
        throw std::runtime_error(std::string(kDamaged) + ": it ends before its stream does.");
}

} // namespace speller
