#include "platform/processmemory.h"

#include <malloc.h>
#include <unistd.h>

#include "platform/processtree.h"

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

void UseBatchHeap() {
    // Every heap, the main one and each thread's, is extended by this much
    // more than an allocation needs; a thread's heap is made writable whole
    // when it is made instead of a few pages at a time, each time holding up
    // every thread that touches a new page.
    ::mallopt(M_TOP_PAD, 64 << 20);
    // Setting the pad fixes the size above which blocks are mapped on their
    // own; this is the most the library would have grown it to by itself.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace platform
