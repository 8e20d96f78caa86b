#include "core/storage/FileTextCompare.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

FileTextCompare::FileTextCompare(Span span) : m_span(std::move(span)) {}

bool FileTextCompare::next(std::string_view piece)
{
    if (!m_same)
        return false;
    const std::size_t length = m_span.end - m_span.begin;
    if (piece.size() > length - m_compared) {
        m_same = false;
        return false;
    }
    if (!m_file) {
        m_file.reset(std::fopen(QFile::encodeName(m_span.path).constData(), "rbe")); // not inherited by a program the client starts
        if (!m_file || ::fseeko(m_file.get(), off_t(m_span.begin), SEEK_SET) != 0) {
            m_same = false;
            return false;
        }
    }
    // A piece at a time: the stretch is not read into one more buffer of its size.
    m_buffer.resize(std::min<std::size_t>(std::max<std::size_t>(piece.size(), 1), std::size_t(1) << 20));
    for (std::size_t done = 0; done < piece.size();) {
        const std::size_t part = std::min(m_buffer.size(), piece.size() - done);
        if (std::fread(m_buffer.data(), 1, part, m_file.get()) != part
            || std::memcmp(m_buffer.data(), piece.data() + done, part) != 0) {
            m_same = false;
            return false;
        }
        done += part;
    }
    m_compared += piece.size();
    return true;
}

bool FileTextCompare::whole()
{
    if (!m_same || m_compared != m_span.end - m_span.begin)
        return false;
    // Bytes of another file than the one the span was taken of say nothing (as the store's own reads).
    return KeptFile::unchangedOnDisk(m_span.path, m_span.stamp);
}
