#pragma once
// A file's bytes for one reading. A large file is mapped instead of copied: reading a 60 MB catalog into
// fresh memory costs more than decoding it, while the mapping shares the pages the system already holds.
// This store replaces its files by renaming a new one over them, so a mapped file is never changed under
// the mapping by the store itself.

#include <QFile>

#include <memory>
#include <string>
#include <string_view>

class FileBytes {
public:
    // Files from this size on are mapped.
    static constexpr qint64 kMapFrom = 1 << 20;

    FileBytes() = default;
    explicit FileBytes(std::string bytes) : m_owned(std::move(bytes)) {}

    // The whole of an open file, from where it stands (its start). A mapped file is taken as long as it was
    // when the reading began; a read one to its end. Throws StorageException when it cannot be read.
    static FileBytes readAll(std::unique_ptr<QFile> file);

    // Asks the system to map every page of a mapped file now, in one call, ahead of a pass over all of it: a
    // page fault for each 4 KB page of a 60 MB file costs more than the pass. Nothing for a read file.
    void prefetch() const;

    // Gives a mapped file's pages back now (the view is empty afterwards), and closes the file: unmapping tens
    // of megabytes takes a while, which a reader beside the event loop spares it, and so does the close, when
    // it is the last hold of a file another was renamed over meanwhile (the system frees its pages then).
    void unmap();
    // Gives back the pages of a mapped file before `end` that a pass over it has left behind; they stay
    // readable (the system maps them again if they are read). A pass over a 130 MB file thus never holds it
    // all at once. Nothing for a read file.
    void releaseBefore(std::size_t end);
    // The same for the whole pages within [begin, end), for a pass over one stretch of the file; safe while
    // other threads read other stretches.
    void releasePages(std::size_t begin, std::size_t end) const;

    std::string_view view() const { return m_mapped ? std::string_view(m_data, m_size) : std::string_view(m_owned); }
    std::size_t size() const { return view().size(); }

private:
    std::string m_owned;
    std::unique_ptr<QFile> m_mapped; // keeps the mapping: it goes with the file
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_released = 0; // pages before this were given back
};
