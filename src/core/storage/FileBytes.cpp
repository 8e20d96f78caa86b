#include "core/storage/FileBytes.h"

#include "core/storage/StorageException.h"

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

FileBytes FileBytes::readAll(std::unique_ptr<QFile> in)
{
    QFile& file = *in;
    const QString path = file.fileName();
    const qint64 size = file.size();
    if (size >= kMapFrom && file.pos() == 0) {
        if (const uchar* data = file.map(0, size)) {
            FileBytes bytes;
            bytes.m_data = reinterpret_cast<const char*>(data);
            bytes.m_size = std::size_t(size);
            bytes.m_mapped = std::move(in);
            return bytes;
        }
        // A file system that cannot map files is read as any small file is.
    }
    std::string bytes;
    bytes.resize(std::size_t(std::max<qint64>(size, 0)));
    const qint64 got = file.read(bytes.data(), qint64(bytes.size()));
    if (got < 0)
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()), path);
    bytes.resize(std::size_t(got));
    const QByteArray rest = file.readAll(); // a file that grew since its size was taken
    if (file.error() != QFileDevice::NoError)
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()), path);
    bytes.append(rest.constData(), std::size_t(rest.size()));
    return FileBytes(std::move(bytes));
}

void FileBytes::prefetch() const
{
#ifdef __linux__
    if (!m_mapped || m_size == 0)
        return;
    // The mapping starts on a page; MADV_POPULATE_READ (Linux 5.14) maps the pages, older systems only read
    // them ahead. A few megabytes at a time: each call holds the process's memory map for as long as it runs,
    // and the window's thread waits for the map whenever its heap grows or shrinks.
    constexpr int kPopulateRead = 22;
    constexpr std::size_t kStep = std::size_t(4) << 20;
    char* start = const_cast<char*>(m_data);
    for (std::size_t at = 0; at < m_size; at += kStep) {
        const std::size_t length = std::min(kStep, m_size - at);
        if (madvise(start + at, length, kPopulateRead) != 0)
            madvise(start + at, length, MADV_WILLNEED);
    }
#endif
}

void FileBytes::releaseBefore(std::size_t end)
{
    end = std::min(end, m_size);
    if (end <= m_released)
        return;
    releasePages(m_released, end);
    m_released = end;
}

void FileBytes::releasePages(std::size_t begin, std::size_t end) const
{
#ifdef __linux__
    if (!m_mapped || !m_data)
        return;
    // Whole pages only (the mapping starts on one): a page shared with a stretch another thread reads stays.
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    begin = (begin + page - 1) / page * page;
    end = std::min(end, m_size) / page * page;
    // The file's pages stay in the system's cache; only this mapping lets go of them. A few megabytes at a
    // time, as prefetch() maps them.
    constexpr std::size_t kStep = std::size_t(8) << 20;
    for (std::size_t at = begin; at < end; at += kStep)
        madvise(const_cast<char*>(m_data) + at, std::min(kStep, end - at), MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

void FileBytes::unmap()
{
    if (!m_mapped || !m_data)
        return;
    // The pages go in steps first: unmapping 100 MB of mapped pages at once holds the memory map a while.
    releaseBefore(m_size);
    m_mapped->unmap(reinterpret_cast<uchar*>(const_cast<char*>(m_data)));
    m_mapped->close();
    m_data = nullptr;
    m_size = 0;
}
