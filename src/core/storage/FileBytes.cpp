#include "core/storage/FileBytes.h"

#include "core/storage/StorageException.h"

#ifdef __linux__
#include <sys/mman.h>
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
    // them ahead.
    constexpr int kPopulateRead = 22;
    void* start = const_cast<char*>(m_data);
    if (madvise(start, m_size, kPopulateRead) != 0)
        madvise(start, m_size, MADV_WILLNEED);
#endif
}

void FileBytes::unmap()
{
    if (!m_mapped || !m_data)
        return;
    m_mapped->unmap(reinterpret_cast<uchar*>(const_cast<char*>(m_data)));
    m_data = nullptr;
    m_size = 0;
}
