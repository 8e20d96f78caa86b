/*
 * Strings held and made pieces together and hands their bytes to a sink in the order they were
 * added. writeTo runs on forEach with a gathering buffer as its sink, so both kinds of piece take
 * the same path to the device. Where a piece is made, forEach also hashes what passes, and hash()
 * can answer only after a pass that reached its end.
 */
#include "core/storage/FilePieces.h"

#include "core/storage/ContentHash.h"

#include <QIODevice>

#include <string>

namespace {

// Made bytes come in small stretches (a row's key, then its value): gathered into writes of this size.
constexpr std::size_t kWriteBytes = std::size_t(1) << 20;

} // namespace

FilePieces::FilePieces(std::initializer_list<std::string_view> pieces)
{
    for (const std::string_view piece : pieces)
        add(piece);
}

void FilePieces::add(std::string_view piece)
{
    m_pieces.push_back({piece, {}});
    m_size += piece.size();
}

void FilePieces::add(std::size_t size, Make make)
{
    // The size counts before any byte exists, and one made piece switches the whole file, held
    // pieces included, to hashing during forEach.
    m_pieces.push_back({{}, std::move(make)});
    m_size += size;
    m_made = true;
}

bool FilePieces::forEach(const Put& put) const
{
    if (!m_made) {
        for (const Piece& piece : m_pieces) {
            if (!put(piece.bytes))
                return false;
        }
        return true;
    }
    // The bytes made are gone once written: their hash is taken on the way, for KeptFile::stampWritten.
    m_madeHash.reset();
    ContentHash content;
    const Put hashed = [&content, &put](std::string_view bytes) {
        content.add(bytes.data(), bytes.size());
        return put(bytes);
    };
    for (const Piece& piece : m_pieces) {
        if (piece.make ? !piece.make(hashed) : !hashed(piece.bytes))
            return false;
    }
    // Reached only when every piece went through: a pass that stops early leaves no hash, not the
    // one of an earlier pass.
    m_madeHash = content.finish();
    return true;
}

qint64 FilePieces::writeTo(QIODevice& device) const
{
    qint64 total = 0;
    bool failed = false;
    const auto write = [&](std::string_view bytes) {
        const qint64 written = device.write(bytes.data(), qint64(bytes.size()));
        if (written < 0) {
            failed = true;
            return false;
        }
        total += written;
        // A short write stops the pass without setting `failed`, so writeTo returns the count
        // taken, not -1.
        return written == qint64(bytes.size());
    };
    std::string gathered;
    const auto flush = [&] {
        const bool whole = gathered.empty() || write(gathered);
        gathered.clear();
        return whole;
    };
    const Put put = [&](std::string_view bytes) {
        // With 1,000,000 bytes gathered, 100,000 more would pass 1,048,576: the buffer is flushed
        // first and the new bytes start the next one. Flushing before a large piece is written
        // directly keeps the order.
        if (gathered.size() + bytes.size() <= kWriteBytes) {
            if (gathered.capacity() < kWriteBytes)
                gathered.reserve(kWriteBytes);
            gathered += bytes;
            return true;
        }
        if (!flush())
            return false;
        if (bytes.size() >= kWriteBytes)
            return write(bytes);
        gathered += bytes;
        return true;
    };
    const bool whole = forEach(put) && flush();
    if (failed || (!whole && total == qint64(m_size)))
        return -1; // a piece not made whole, though every byte it gave was taken
    return total;
}

std::optional<std::size_t> FilePieces::hash() const
{
    if (m_made)
        return m_madeHash;
    ContentHash content;
    for (const Piece& piece : m_pieces)
        content.add(piece.bytes.data(), piece.bytes.size());
    return content.finish();
}
