#pragma once
// How the C library's allocator is set for this client, before any thread starts: the sale screen of a shop
// with 300k products makes its records on several threads at once and lets go of hundreds of megabytes of
// an answer's decoded text and its rows on the way. The benchmarks that measure the client's memory set it
// the same way.

class AllocatorTuning {
public:
    static void apply();

    // From this size on a block is mapped on its own and given back to the system when it is freed.
    static constexpr int kOwnMappingFrom = 512 * 1024;
};
