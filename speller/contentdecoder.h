#pragma once
// The body of an HTTP answer as its Content-Encoding gave it: identity
// passes through, gzip and deflate are inflated piece by piece as they
// arrive, so that what an answer inflates to is never held whole and its
// reader can stop it at a cap.
#include <functional>
#include <memory>
#include <string_view>

namespace speller {

class TContentDecoder {
public:
    // `encoding` is the answer's Content-Encoding (empty: none). Throws
    // std::runtime_error for one it does not read.
    explicit TContentDecoder(std::string_view encoding);
    ~TContentDecoder();
    TContentDecoder(const TContentDecoder&) = delete;
    TContentDecoder& operator=(const TContentDecoder&) = delete;

    // Hands what `in` decodes to to `out`, piece by piece; `out` returns
    // false to stop, and so does Feed then. Throws std::runtime_error for a
    // damaged stream.
    using TOut = std::function<bool(std::string_view piece)>;
    bool Feed(std::string_view in, const TOut& out);
    // At the end of the answer: throws std::runtime_error when a compressed
    // stream was cut off before its end.
    void Finish() const;

private:
    struct TInflate;
    std::unique_ptr<TInflate> inflate_;
};

} // namespace speller
