#pragma once
// Tells a file that changed from the one the store kept (see KeptFile); nobody chooses these bytes to collide,
// so speed matters more than strength: four independent lanes of eight bytes each keep the multiplier busy.
// Fed in pieces of any size, it gives what it gives for the whole.

#include <bit>
#include <cstddef>
#include <cstdint>

class ContentHash {
public:
    void add(const char* p, std::size_t n);
    std::size_t finish() const;

private:
    static constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL;
    static constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4FULL;
    static std::uint64_t mix(std::uint64_t h, std::uint64_t w) { return std::rotl((h ^ w) * k1, 29) * k2; }

    void block(const char* p);

    std::uint64_t m_lanes[4] = {k1, k2, k1 ^ k2, ~k1};
    char m_carry[32] = {};
    std::size_t m_carried = 0;
    std::uint64_t m_size = 0;
};
