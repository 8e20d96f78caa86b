#pragma once
// The bytes of a store file to write, in order: pieces held in memory by whoever writes the file, and pieces
// made as they are written (a catalog's text put together from the file it replaces, a stretch at a time), so
// that a file of any size is written without being held whole, nor joined into one more copy of itself.

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

class QIODevice;

class FilePieces {
public:
    // Takes the next bytes (valid during the call only); false when they cannot be taken: the write stops.
    using Put = std::function<bool(std::string_view bytes)>;
    // Makes a piece, handing its bytes to `put` in order; false when it did not make them all (`put` refused
    // them, or they did not come out as long as the piece said). May throw.
    using Make = std::function<bool(const Put& put)>;

    FilePieces() = default;
    FilePieces(std::initializer_list<std::string_view> pieces);

    // A piece held by the caller until the write ends.
    void add(std::string_view piece);
    // A piece of `size` bytes, made when the file is written.
    void add(std::size_t size, Make make);

    // The bytes of the file: the pieces' sizes, as made pieces say them.
    std::size_t size() const { return m_size; }

    // Hands every byte to `put`, in order, making the made pieces now; false when one was not made whole or
    // `put` refused bytes.
    bool forEach(const Put& put) const;
    // Writes every byte into `device`, the made pieces' a megabyte at a time. The number of bytes written (fewer
    // than size() when the device took fewer), -1 when the device failed or a piece was not made whole.
    qint64 writeTo(QIODevice& device) const;
    // What KeptFile::hashOf gives for the whole file: of the pieces held; with made pieces, of the bytes the last
    // forEach handed on whole (none before, as the bytes made are not kept).
    std::optional<std::size_t> hash() const;

private:
    struct Piece {
        std::string_view bytes;
        Make make;
    };
    std::vector<Piece> m_pieces;
    std::size_t m_size = 0;
    bool m_made = false;
    mutable std::optional<std::size_t> m_madeHash;
};
