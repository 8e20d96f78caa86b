#pragma once
// Memory that a large text is about to be written into, marked for the system's large pages. A catalog of
// 300k products is written into buffers of 100 MB and more, each of them fresh memory; handed over 4 KiB at
// a time, taking those pages cost about a third of a sync run (far more under virtualisation, where each
// first touch of a page traps). Where large pages are not offered, nothing changes.

#include <cstddef>

// Asks for large pages for the whole large-page blocks inside [data, data + size). Below a few megabytes it
// does nothing: small buffers come from the allocator's own reused memory.
void preferLargePages(void* data, std::size_t size);
// As preferLargePages, and those blocks are mapped at once, a share on each of several threads
// (MADV_POPULATE_WRITE, Linux 5.14; elsewhere only the hint is given): for a large block many threads are
// about to fill, which would otherwise take a page fault for every page on whichever thread touches it first.
void mapLargePagesAhead(void* data, std::size_t size);
// Gives the heap's free pages back to the system after a large release (a catalog's records let go): glibc keeps
// them resident though nothing uses them, and the process's figure stays at its peak. Elsewhere nothing changes.
// It holds the heap's lock while it runs: call it beside the event loop.
void returnFreedHeapPages();
