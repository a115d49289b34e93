#pragma once
// How much memory a process holds, for watching a child process (a help
// compiler) that may grow without bound.
#include <sys/types.h>

#include <cstdint>

namespace platform {

// The resident memory of the one process `pid`, in bytes (0 when gone).
std::uint64_t ProcessResidentBytes(pid_t pid);

// The machine's physical memory in bytes (0 when unknown).
std::uint64_t PhysicalMemoryBytes();

// Sets this process's heap up for a run that allocates much on several
// threads at once and then ends (a make from the command line). With
// jemalloc as the heap, every arena takes its new memory in large pages
// (where the system gives them), which spares tens of thousands of page
// faults; with the C library's heap, the heaps take address space from the
// system in large steps, so that a thread never waits on the system for the
// next few pages while the others fault theirs in, and large buffers come
// from the heaps and go back to them.
void UseBatchHeap();

// Hands the memory the heap keeps free back to the system now, after a
// burst of work whose memory has been freed (link clients that left): the
// heap would otherwise keep it for a while, or for good.
void ReturnFreedMemory();

} // namespace platform
