#include "core/storage/StoreDirectory.h"

#include "core/storage/StorageException.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

// Gives a file being written the modification time `when`, to the nanosecond. Gives the time set, or none
// where it cannot be set exactly (the file then goes through the checks of a file written by someone else).
std::optional<std::filesystem::file_time_type> backdate(QFileDevice& file, std::filesystem::file_time_type when)
{
#ifdef Q_OS_UNIX
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(file_clock::to_sys(when).time_since_epoch()).count();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = time_t(since / 1'000'000'000);
    times[1].tv_nsec = long(since % 1'000'000'000);
    if (since < 0 || file.handle() < 0 || ::futimens(file.handle(), times) != 0)
        return std::nullopt;
    return when;
#else
    Q_UNUSED(file);
    Q_UNUSED(when);
    return std::nullopt;
#endif
}

std::mutex& faultMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const StoreDirectory::WriteFault>& faultHook()
{
    static std::shared_ptr<const StoreDirectory::WriteFault> hook;
    return hook;
}

// The error number a test's failing disk gives this step, 0 when there is none.
int injectedFault(StoreDirectory::WriteStep step, const QString& path)
{
    std::shared_ptr<const StoreDirectory::WriteFault> fault;
    {
        const std::lock_guard lock(faultMutex());
        fault = faultHook();
    }
    return fault && *fault ? (*fault)(step, path) : 0;
}

// Puts what the file holds on the disk; the error number when the disk refused, 0 when it took it. A file system
// that cannot sync a file at all is no failure of the write.
int syncToDisk(QFileDevice& file)
{
    if (file.handle() < 0)
        return 0;
#ifdef Q_OS_UNIX
    int result;
    do {
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    if (result == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
        return 0;
    return errno;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0 ? 0 : errno;
#else
    return 0;
#endif
}

} // namespace

void StoreDirectory::setWriteFault(WriteFault fault)
{
    auto hook = fault ? std::make_shared<const WriteFault>(std::move(fault)) : nullptr;
    const std::lock_guard lock(faultMutex());
    faultHook() = std::move(hook);
}

bool StoreDirectory::isDiskFull(int error)
{
#ifdef EDQUOT
    if (error == EDQUOT)
        return true;
#endif
    return error == ENOSPC || error == EFBIG;
}

QString StoreDirectory::writeErrorText(int error, const QString& fallback)
{
    if (isDiskFull(error))
        return StorageException::diskFullReason();
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return fallback.isEmpty() ? QStringLiteral("the disk refused the write") : fallback;
}

StoreDirectory::StoreDirectory(QString directory)
    : m_directory(std::move(directory))
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_writeBytes(&StoreDirectory::writePieces)
{
}

QString StoreDirectory::localTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // A local date-time has no offset in its ISO form, which is exactly the stored shape.
    return time.toLocalTime().toString(Qt::ISODateWithMs);
}

const QString& StoreDirectory::ensure()
{
    if (!m_ready) {
        if (m_directory.isEmpty())
            throw StorageException(QStringLiteral("No application data directory is available"), {});
        if (!QDir().mkpath(m_directory))
            throw StorageException(QStringLiteral("Cannot create the directory %1").arg(m_directory), m_directory);
        m_ready = true;
        removeStaleTemporaryFiles();
    }
    return m_directory;
}

void StoreDirectory::removeStaleTemporaryFiles()
{
    // QSaveFile names its temporary file after the target with six letters or digits appended. A write
    // takes far less than this, and this store dates what it writes a few seconds back (see backdate):
    // anything older belongs to a write that will never finish.
    constexpr auto kStale = std::chrono::minutes(1);
    static const QRegularExpression temporary(
        QStringLiteral("^(cache_items|sync_meta|outbox_sync|outbox_mutations)\\.json\\.[A-Za-z0-9]{6}$"));
    const auto cutoff = std::filesystem::file_time_type::clock::now() - kStale;
    const QDir directory(m_directory);
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden)) {
        if (!temporary.match(name).hasMatch())
            continue;
        const QString path = directory.filePath(name);
        std::error_code error;
        const auto modified = std::filesystem::last_write_time(nativePath(path), error);
        // Whatever cannot be removed now is tried again at the next start; it disturbs nothing meanwhile.
        if (!error && modified < cutoff)
            std::filesystem::remove(nativePath(path), error);
    }
}

QString StoreDirectory::damagedFileName(const QString& fileName) const
{
    QString name = fileName;
    if (name.endsWith(QStringLiteral(".json")))
        name.chop(5);
    const QString base = m_directory + QLatin1Char('/') + name + QStringLiteral(".damaged-")
        + now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base + QStringLiteral(".json");
    for (int n = 2; entryExists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    return target;
}

QString StoreDirectory::setAside(const QString& fileName)
{
    const QString path = filePath(fileName);
    const QString target = damagedFileName(fileName);
    // Renamed as it stands, whatever it is: a link is moved, not what it points to.
    std::error_code error;
    std::filesystem::rename(nativePath(path), nativePath(target), error);
    if (error)
        throw StorageException(QStringLiteral("%1 cannot be read and cannot be set aside: %2")
                                   .arg(fileName, QString::fromStdString(error.message())),
                               path);
    ++m_damageEvents;
    return target;
}

QString StoreDirectory::keepCopy(const QString& fileName, const QString& why)
{
    const QString path = filePath(fileName);
    const QString kept = damagedFileName(fileName);
    if (!QFile::copy(path, kept))
        throw StorageException(QStringLiteral("%1 %2 and cannot be kept as %3").arg(fileName, why, kept), path);
    ++m_damageEvents;
    return kept;
}

QString StoreDirectory::keepBytes(const QString& fileName, std::string_view bytes)
{
    const QString kept = damagedFileName(fileName);
    writeAtomically(kept, {bytes});
    ++m_damageEvents;
    return kept;
}

QStringList StoreDirectory::keptDamagedFiles() const
{
    if (m_directory.isEmpty())
        return {};
    const QDir directory(m_directory);
    QStringList kept;
    // A directory or a dangling link set aside in a file's place is kept as well.
    const QDir::Filters what = QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : directory.entryList({QStringLiteral("*.damaged-*.json")}, what, QDir::Name))
        kept.append(directory.filePath(name));
    return kept;
}

qint64 StoreDirectory::writePieces(QIODevice& device, const FilePieces& pieces) { return pieces.writeTo(device); }

std::filesystem::file_time_type StoreDirectory::writeTime()
{
    return std::filesystem::file_time_type::clock::now() - std::chrono::seconds(4);
}

StoreDirectory::Staged::Staged() = default;
StoreDirectory::Staged::Staged(Staged&&) noexcept = default;
StoreDirectory::Staged& StoreDirectory::Staged::operator=(Staged&&) noexcept = default;
// A QSaveFile let go of before its commit removes its temporary file.
StoreDirectory::Staged::~Staged() = default;

std::optional<std::filesystem::file_time_type> StoreDirectory::writeAtomically(
    const QString& path, const FilePieces& pieces, std::optional<std::filesystem::file_time_type> modified) const
{
    Staged write = openAtomically(path);
    fillAtomically(write, pieces, modified);
    return landAtomically(write);
}

StoreDirectory::Staged StoreDirectory::openAtomically(const QString& path) const
{
    // QSaveFile writes a temporary file beside the target and renames it over the target on commit
    // (ReplaceFile on Windows), so the target is never seen half-written.
    Staged write;
    write.path = path;
    write.out = std::make_unique<QSaveFile>(path);
    if (!write.out->open(QIODevice::WriteOnly))
        throw StorageException(QStringLiteral("Cannot write %1: %2").arg(path, write.out->errorString()), path);
    return write;
}

namespace {

// Lets the write go (its temporary file is removed) and throws what the disk said.
[[noreturn]] void refuseWrite(QSaveFile& out, const QString& path, int error, const QString& detail = {})
{
    // The system's words, where the failure came with no error number of its own (Qt keeps only its text).
    const QString said = out.errorString();
    if (error == 0) {
        for (const int known : {ENOSPC, EFBIG}) {
            if (said == QString::fromLocal8Bit(std::strerror(known)))
                error = known;
        }
    }
    out.cancelWriting();
    const bool full = StoreDirectory::isDiskFull(error);
    throw StorageException(QStringLiteral("Cannot write %1: %2%3").arg(path, StoreDirectory::writeErrorText(error, said), detail),
                           path, full ? StorageException::Cause::DiskFull : StorageException::Cause::Other);
}

} // namespace

void StoreDirectory::fillAtomically(Staged& write, const FilePieces& pieces,
                                    std::optional<std::filesystem::file_time_type> modified) const
{
    QSaveFile& out = *write.out;
    const QString& path = write.path;
    const qint64 size = qint64(pieces.size());
    qint64 written = -1;
    int error = injectedFault(WriteStep::Write, path);
    if (error == 0) {
        try {
            errno = 0;
            written = m_writeBytes(out, pieces);
            error = written == size ? 0 : errno;
        } catch (...) {
            out.cancelWriting();
            throw;
        }
    }
    if (written != size)
        refuseWrite(out, path, error, QStringLiteral(" (%1 of %2 bytes written)").arg(written).arg(size));
    // What is still in the write buffer reaches the file here, where a refusal is seen: the commit's own flush
    // would let it pass and rename a cut file into place. Nothing may be left in the buffer to write after the
    // time is set either (see backdate).
    errno = 0;
    if (const int fault = injectedFault(WriteStep::Flush, path))
        refuseWrite(out, path, fault);
    if (!out.flush())
        refuseWrite(out, path, errno);
    write.stamped = backdate(out, modified.value_or(writeTime()));
    // On the disk before the rename, which then costs the thread that lands the write nothing more (the commit
    // syncs again, finding nothing left to do). A disk that could not keep the bytes fails the write here.
    error = injectedFault(WriteStep::Sync, path);
    if (error == 0)
        error = syncToDisk(out);
    if (error != 0)
        refuseWrite(out, path, error);
    write.filled = true;
}

StoreDirectory::Replaced::Replaced(Replaced&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

StoreDirectory::Replaced& StoreDirectory::Replaced::operator=(Replaced&& other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

StoreDirectory::Replaced::~Replaced() { close(); }

StoreDirectory::Replaced StoreDirectory::Replaced::hold(const QString& path)
{
    Replaced held;
#ifdef Q_OS_UNIX
    // Never waits: a pipe put where the file belongs is not opened for reading (without O_NONBLOCK the open
    // would wait for a writer), and is let go at once with anything else that is not a regular file.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return held;
    held.m_handle = handle;
    struct stat file {};
    if (::fstat(handle, &file) != 0 || !S_ISREG(file.st_mode))
        held.close();
#else
    Q_UNUSED(path);
#endif
    return held;
}

void StoreDirectory::Replaced::close()
{
#ifdef Q_OS_UNIX
    if (m_handle >= 0)
        ::close(m_handle);
#endif
    m_handle = -1;
}

std::optional<std::filesystem::file_time_type> StoreDirectory::landAtomically(Staged& write, Replaced* replaced) const
{
    if (!write.filled)
        throw StorageException(QStringLiteral("Cannot save %1: it was not written whole").arg(write.path), write.path);
    if (const int error = injectedFault(WriteStep::Rename, write.path)) {
        write.filled = false;
        write.out->cancelWriting();
        throw StorageException(
            QStringLiteral("Cannot save %1: %2").arg(write.path, QString::fromLocal8Bit(std::strerror(error))), write.path);
    }
    if (replaced)
        *replaced = Replaced::hold(write.path);
    write.filled = false;
    if (!write.out->commit())
        throw StorageException(QStringLiteral("Cannot save %1: %2").arg(write.path, write.out->errorString()),
                               write.path);
    return write.stamped;
}

void StoreDirectory::syncDirectory() const
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(m_directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

int StoreDirectory::syncWrittenFile(const QString& path)
{
    if (const int fault = injectedFault(WriteStep::Sync, path))
        return fault;
    QFile file(path);
#ifdef Q_OS_UNIX
    const QIODevice::OpenMode mode = QIODevice::ReadOnly;
#else
    const QIODevice::OpenMode mode = QIODevice::ReadWrite; // a file is flushed through a handle that may write
#endif
    if (!file.open(mode))
        return ENOENT;
    return syncToDisk(file);
}

std::filesystem::path StoreDirectory::nativePath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

bool StoreDirectory::entryExists(const QString& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(nativePath(path), error).type() != std::filesystem::file_type::not_found
        && !error;
}

StoreDirectory::Entry StoreDirectory::entryAt(const QString& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(nativePath(path), error); // through a link, to what it names
    if (status.type() == fs::file_type::regular)
        return Entry::File;
    if (status.type() == fs::file_type::not_found) {
        // Nothing there, or a link to nothing: a write through that link would fail for good.
        const fs::file_status own = fs::symlink_status(nativePath(path), error);
        return own.type() == fs::file_type::symlink ? Entry::Stray : Entry::Missing;
    }
    // A directory, a pipe that would block the read, a device: none of them can hold the file.
    return Entry::Stray;
}

#ifdef Q_OS_UNIX
namespace {

// One look at the file: its size, time and number belong to the same file.
std::optional<StoreDirectory::FileTimes> timesOfStat(const struct stat& file)
{
    if (!S_ISREG(file.st_mode))
        return std::nullopt; // as a file's size: none for a directory or a device
    using namespace std::chrono;
    const sys_time<nanoseconds> modified{seconds(file.st_mtim.tv_sec) + nanoseconds(file.st_mtim.tv_nsec)};
    return StoreDirectory::FileTimes{qint64(file.st_size), file_clock::from_sys(modified), std::uint64_t(file.st_dev),
                                     std::uint64_t(file.st_ino)};
}

} // namespace
#endif

std::optional<StoreDirectory::FileTimes> StoreDirectory::fileTimes(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return std::nullopt;
    return timesOfStat(file);
#else
    const std::filesystem::path native(path.toStdU16String());
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(native, error);
    if (error)
        return std::nullopt;
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        return std::nullopt;
    return FileTimes{qint64(size), modified};
#endif
}

std::optional<StoreDirectory::FileTimes> StoreDirectory::fileTimes(std::FILE* opened, const QString& path)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(path);
    struct stat file {};
    if (::fstat(::fileno(opened), &file) != 0)
        return std::nullopt;
    return timesOfStat(file);
#else
    // A file open here cannot be renamed over: its name still names it.
    Q_UNUSED(opened);
    return fileTimes(path);
#endif
}

bool StoreDirectory::isBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

std::string StoreDirectory::utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}
