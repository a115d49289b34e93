// The dictionary download against the test server on this machine
// (offscreen, release build):
//   HugeAnswer  a dictionary file answered with 2 GB (the cap is 256 MB),
//               until the program refused it: answer:0 plain bytes,
//               answer:1 a gzip stream of 2 GB of zeros; the counters give
//               the growth of the resident memory at its highest over the
//               program's own before the request, the bytes the server got
//               to send, and whether the answer was refused
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <zlib.h>

#include "speller/ui/httpdictionaryclient.h"
#include "tests/tools/dictserver/dictserver.h"

namespace {

namespace fs = std::filesystem;

long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

// `bytes` zeros as one gzip stream.
std::string GzipZeros(std::uint64_t bytes) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const std::string piece(1 << 20, '\0');
    std::string out;
    char buffer[64 * 1024];
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        left -= part;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(part);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof(buffer);
            deflate(&stream, flush);
            out.append(buffer, sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

void HugeAnswer(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "bw_dictionary_bench";
    fs::create_directories(root);
    dictserver::TDictServer server(root);
    dictserver::TReply reply;
    if (state.range(0) == 0) {
        reply.Body = std::string(1 << 20, 'x');
        reply.RepeatedTo = std::uint64_t{2} << 30;
    } else {
        reply.Body = GzipZeros(std::uint64_t{2} << 30);
        reply.Headers = {{"Content-Encoding", "gzip"}};
    }
    server.SetOverride([&](const dictserver::TRequest&) { return std::optional(reply); });
    speller::ui::THttpDictionaryClient client;
    client.SetServer(QString::fromStdString(server.Address()));
    const long before = StatusKb("VmRSS");
    bool refused = false;
    std::string why;
    for (auto _ : state) {
        try {
            client.Fetch("huge.dic", root / "huge.dic");
        } catch (const std::runtime_error& error) {
            refused = true;
            why = error.what();
        }
    }
    server.Stop();
    state.counters["RssGrowthMB"] = static_cast<double>(StatusKb("VmHWM") - before) * 1024 / 1e6;
    state.counters["SentMB"] = static_cast<double>(server.BodyBytesSent()) / 1e6;
    state.counters["refused"] = refused ? 1 : 0;
    state.SetLabel(why);
    fs::remove_all(root);
}
BENCHMARK(HugeAnswer)
    ->ArgName("answer")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
