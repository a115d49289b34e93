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
#include <stdexcept>
#include <string>

#include "processstatus.h"
#include "speller/ui/httpdictionaryclient.h"
#include "tests/tools/dictserver/dictserver.h"

namespace {

namespace fs = std::filesystem;

void HugeAnswer(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "bw_dictionary_bench";
    fs::create_directories(root);
    dictserver::TDictServer server(root);
    dictserver::TReply reply;
    if (state.range(0) == 0) {
        reply.Body = std::string(1 << 20, 'x');
        reply.RepeatedTo = std::uint64_t{2} << 30;
    } else {
        reply.Body = dictserver::Gzip(std::string(1 << 20, '\0'), 2048);
        reply.Headers = {{"Content-Encoding", "gzip"}};
    }
    server.SetOverride([&](const dictserver::TRequest&) { return std::optional(reply); });
    speller::ui::THttpDictionaryClient client;
    client.SetServer(QString::fromStdString(server.Address()));
    benchproject::ResetPeak();
    const long before = benchproject::StatusKb("VmRSS:");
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
    state.counters["RssGrowthMB"] =
        static_cast<double>(benchproject::StatusKb("VmHWM:") - before) * 1024 / 1e6;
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
