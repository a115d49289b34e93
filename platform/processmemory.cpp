#include "platform/processmemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/processtree.h"

// A program may be linked with jemalloc instead of the C library's heap (the
// editor is, see apps/Brindle). Its control interface is then at hand; in
// every other program the weak reference stays empty.
#if __has_include(<jemalloc/jemalloc.h>)
#include <jemalloc/jemalloc.h>
#pragma weak mallctl
#define BW_HAVE_JEMALLOC_HEADER 1
#endif

namespace platform {

std::uint64_t ProcessResidentBytes(pid_t pid) {
    const auto process = ReadProcess(pid);
    return process ? process->ResidentBytes : 0;
}

std::uint64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
}

namespace {

#ifdef BW_HAVE_JEMALLOC_HEADER

// The arenas' own way of taking memory from the system, and the same with
// every new region asked to be backed by large pages.
extent_hooks_t* systemHooks = nullptr;
extent_hooks_t largePageHooks{};

void* AllocLargePages(extent_hooks_t*, void* address, std::size_t size, std::size_t alignment,
                      bool* zero, bool* commit, unsigned arena) {
    void* region = systemHooks->alloc(systemHooks, address, size, alignment, zero, commit, arena);
    if (region)
        ::madvise(region, size, MADV_HUGEPAGE);
    return region;
}

bool SetArenaHooks(unsigned arena, extent_hooks_t* hooks) {
    const std::string name = "arena." + std::to_string(arena) + ".extent_hooks";
    extent_hooks_t* old = nullptr;
    std::size_t oldSize = sizeof old;
    return mallctl(name.c_str(), &old, &oldSize, &hooks, sizeof hooks) == 0;
}

// An arena that does not exist yet is made by setting its hooks, and makes
// its own bookkeeping block with them: it is made with the system's, so that
// the few pages of that block stay small ones (a large page costs far more
// to fault in than the block ever uses, for each of dozens of arenas).
bool UseLargePagesIn(unsigned arena) {
    return SetArenaHooks(arena, systemHooks) && SetArenaHooks(arena, &largePageHooks);
}

// Every arena, and the one that serves blocks above the size the heap keeps
// apart, takes new memory in large pages. False when the heap is not
// jemalloc or refuses.
bool UseLargePagesInEveryArena() {
    if (!&mallctl)
        return false;
    unsigned arenas = 0;
    std::size_t size = sizeof arenas;
    if (mallctl("opt.narenas", &arenas, &size, nullptr, 0) != 0 || arenas == 0)
        return false;
    size = sizeof systemHooks;
    if (mallctl("arena.0.extent_hooks", &systemHooks, &size, nullptr, 0) != 0 || !systemHooks ||
        !systemHooks->alloc)
        return false;
    largePageHooks = *systemHooks;
    largePageHooks.alloc = AllocLargePages;
    // Setting an arena's hooks makes the arena when no thread has used it
    // yet, so the threads to come find them set.
    for (unsigned arena = 0; arena < arenas; ++arena)
        if (!UseLargePagesIn(arena))
            return false;
    // The arena of the largest blocks is made by the first such block.
    std::size_t oversize = 0;
    size = sizeof oversize;
    if (mallctl("opt.oversize_threshold", &oversize, &size, nullptr, 0) == 0 && oversize > 0) {
        if (void* probe = std::malloc(oversize)) {
            unsigned arena = 0;
            size = sizeof arena;
            if (mallctl("arenas.lookup", &arena, &size, &probe, sizeof probe) == 0 &&
                arena >= arenas)
                UseLargePagesIn(arena);
            std::free(probe);
        }
    }
    return true;
}

#else

bool UseLargePagesInEveryArena() {
    return false;
}

#endif

} // namespace

void UseBatchHeap() {
    // A make touches a few hundred megabytes of new memory in a short time;
    // in large pages that is a few hundred faults instead of tens of
    // thousands, each of which costs several microseconds.
    if (UseLargePagesInEveryArena())
        return;
    // The C library's heap: every heap, the main one and each thread's, is
    // extended by this much more than an allocation needs; a thread's heap
    // is made writable whole when it is made instead of a few pages at a
    // time, each time holding up every thread that touches a new page.
    ::mallopt(M_TOP_PAD, 64 << 20);
    // Setting the pad fixes the size above which blocks are mapped on their
    // own; this is the most the library would have grown it to by itself.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

void ReturnFreedMemory() {
#ifdef BW_HAVE_JEMALLOC_HEADER
    if (&mallctl) {
        // Every arena at once.
        static const std::string purgeAll =
            "arena." + std::to_string(MALLCTL_ARENAS_ALL) + ".purge";
        mallctl(purgeAll.c_str(), nullptr, nullptr, nullptr, 0);
        return;
    }
#endif
    ::malloc_trim(0);
}

} // namespace platform
