/*
 * Hashes input in blocks of 32 bytes and keeps an incomplete block in m_carry between calls, so
 * how the input is split into calls cannot change the result.
 */
#include "core/storage/ContentHash.h"

#include <algorithm>
#include <cstring>

void ContentHash::add(const char* p, std::size_t n)
{
    m_size += n;
    if (m_carried > 0) {
        const std::size_t take = std::min(n, sizeof m_carry - m_carried);
        std::memcpy(m_carry + m_carried, p, take);
        m_carried += take;
        p += take;
        n -= take;
        if (m_carried < sizeof m_carry)
            return;
        block(m_carry);
        m_carried = 0;
    }
    for (; n >= sizeof m_carry; p += sizeof m_carry, n -= sizeof m_carry)
        block(p);
    std::memcpy(m_carry, p, n);
    m_carried = n;
}

std::size_t ContentHash::finish() const
{
    std::uint64_t h = mix(m_lanes[0] ^ std::rotl(m_lanes[1], 17), m_lanes[2] ^ std::rotl(m_lanes[3], 41));
    for (std::size_t at = 0; at < m_carried; at += 8) {
        std::uint64_t w = 0;
        // A last word shorter than 8 bytes is filled up with zeros; mixing in m_size below tells
        // that filling from zero bytes that were really added.
        std::memcpy(&w, m_carry + at, std::min<std::size_t>(m_carried - at, 8));
        h = mix(h, w);
    }
    return std::size_t(mix(h, m_size));
}

void ContentHash::block(const char* p)
{
    for (std::uint64_t& lane : m_lanes) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        lane = mix(lane, w);
        p += 8;
    }
}
