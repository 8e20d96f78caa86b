#include "core/storage/KeptFile.h"

#include "core/storage/ContentHash.h"
#include "core/storage/FilePieces.h"
#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Two writes within one tick of the file system's clock can leave the same time behind, so a time is
// trusted only once it is older than the coarsest tick in use. A time with a fraction of a second comes
// from a file system with a fine clock (ticks of a few milliseconds); whole seconds may mean two-second
// ticks.
bool settled(std::filesystem::file_time_type modified)
{
    using namespace std::chrono;
    const auto sinceEpoch = modified.time_since_epoch();
    const bool wholeSeconds = duration_cast<nanoseconds>(sinceEpoch - duration_cast<seconds>(sinceEpoch)).count() == 0;
    const auto margin = wholeSeconds ? duration_cast<std::filesystem::file_time_type::duration>(seconds(3))
                                     : duration_cast<std::filesystem::file_time_type::duration>(milliseconds(200));
    return modified + margin < std::filesystem::file_time_type::clock::now();
}

// Whether the file as `times` finds it is the one the stamp was taken of (its content aside).
bool describes(const KeptFile::Stamp& stamp, const StoreDirectory::FileTimes& times)
{
    return times.size == stamp.size && times.modified == stamp.modified && times.device == stamp.device
        && times.number == stamp.number;
}

KeptFile::Stamp stampOf(const StoreDirectory::FileTimes& times, std::size_t hash, bool settled)
{
    return KeptFile::Stamp{times.size, times.modified, hash, settled, times.device, times.number};
}

} // namespace

KeptFile::KeptFile(StoreDirectory& directory, QString fileName)
    : m_directory(directory)
    , m_name(std::move(fileName))
{
}

QString KeptFile::path() const { return m_directory.filePath(m_name); }

std::size_t KeptFile::hashOf(std::string_view bytes)
{
    ContentHash hash;
    hash.add(bytes.data(), bytes.size());
    return hash.finish();
}

QString KeptFile::setAside()
{
    const QString kept = m_directory.setAside(m_name);
    cached = false;
    stamp = Stamp{};
    return kept;
}

bool KeptFile::unchangedOnDisk() const
{
    return unchangedOnDisk(path(), stamp);
}

bool KeptFile::unchangedOnDisk(const QString& path, const Stamp& stamp)
{
    const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(path);
    return times && describes(stamp, *times);
}

bool KeptFile::isStampedFile(std::FILE* opened, const QString& path, const Stamp& stamp)
{
    const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(opened, path);
    return times && describes(stamp, *times);
}

std::optional<FileBytes> KeptFile::refreshBytes()
{
    m_directory.ensure();
    const QString path = this->path();

    switch (StoreDirectory::entryAt(path)) {
    case StoreDirectory::Entry::Missing:
        cached = false;
        return FileBytes();
    case StoreDirectory::Entry::Stray:
        // Something that is no file stands in the file's place (a directory, a dangling link): it is moved
        // aside like a damaged file, and the store goes on as if the file were missing.
        setAside();
        return FileBytes();
    case StoreDirectory::Entry::File:
        break;
    }
    auto opened = std::make_unique<QFile>(path);
    QFile& in = *opened;
    // Taken before the read: a write that lands while the file is read leaves a newer time behind, which
    // the next step sees.
    const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(path);
    const bool sameMetadata = cached && times && describes(stamp, *times);
    if (sameMetadata && stamp.settled)
        return std::nullopt;

    if (!in.open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    if (sameMetadata) {
        // Most likely still the file this store wrote a moment ago: hashed piece by piece, it costs no copy
        // of a large file in memory.
        constexpr qint64 piece = 1 << 20;
        std::vector<char>& buffer = m_directory.readBuffer();
        buffer.resize(std::size_t(piece));
        ContentHash content;
        qint64 got = 0;
        while ((got = in.read(buffer.data(), piece)) > 0)
            content.add(buffer.data(), std::size_t(got));
        if (got < 0)
            throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
        if (content.finish() == stamp.hash && in.pos() == stamp.size) {
            stamp.settled = settled(times->modified);
            return std::nullopt;
        }
        if (!in.seek(0))
            throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    }
    FileBytes bytes = FileBytes::readAll(std::move(opened));

    cached = false;
    stamp = Stamp{};
    if (times && times->size == qint64(bytes.size())) {
        // A settled time vouches for the file on its own; only a recent one needs the content to compare.
        const bool isSettled = settled(times->modified);
        stamp = stampOf(*times, isSettled ? 0 : hashOf(bytes.view()), isSettled);
    }
    return bytes;
}

void KeptFile::stampWritten(const FilePieces& pieces, std::optional<std::filesystem::file_time_type> written)
{
    stamp = Stamp{};
    const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(path());
    // Unknown times leave the stamp empty, so the next step reads the file. The time this store gave the
    // file vouches for it at once (see StoreDirectory::writeAtomically). Otherwise another instance may have
    // written between our rename and this look at the file, so the times are not trusted until a later step
    // has seen the content behind them hash to what was written.
    if (!times || times->size != qint64(pieces.size()))
        return;
    if (written && times->modified == *written) {
        stamp = stampOf(*times, 0, true);
        return;
    }
    if (const std::optional<std::size_t> hash = pieces.hash())
        stamp = stampOf(*times, *hash, false);
}
