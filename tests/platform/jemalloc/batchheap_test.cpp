// A make from the command line, in a program whose heap is jemalloc, takes
// its new memory in large pages: small, large and oversize blocks, made on
// the main thread and on others, lie in mappings marked for large pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/processmemory.h"

namespace {

// Whether the mapping that holds `address` is marked for large pages (its
// VmFlags in /proc/self/smaps hold "hg").
bool MarkedForLargePages(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        if (std::sscanf(line.c_str(), "%llx%c%llx", &from, &dash, &to) == 3 && dash == '-') {
            inside = at >= from && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return false;
}

// Blocks of `size` until `total` bytes are made; the last one comes from
// memory the heap had to take anew.
bool LastBlockMarked(std::size_t size, std::size_t total) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t made = 0; made < total; made += size) {
        blocks.emplace_back(new char[size]);
        blocks.back()[0] = 1;
    }
    return MarkedForLargePages(blocks.back().get());
}

TEST(BatchHeap, NewMemoryOfEveryArenaIsMarkedForLargePages) {
    platform::UseBatchHeap();
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t total;
    };
    const Case cases[] = {
        {"small blocks", 512, 32u << 20},
        {"large blocks", 1u << 20, 96u << 20},
        {"one oversize block", 64u << 20, 64u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(LastBlockMarked(c.size, c.total)) << "main thread";
        bool marked = false;
        std::thread other([&] { marked = LastBlockMarked(c.size, c.total); });
        other.join();
        EXPECT_TRUE(marked) << "another thread";
    }
}

} // namespace
