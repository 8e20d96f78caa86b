#include "core/storage/AppendJournal.h"

#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
[[noreturn]] void refuse(const char* what, const QString& path, int error)
{
    throw StorageException(
        QStringLiteral("Cannot %1 %2: %3").arg(QLatin1String(what), path, StoreDirectory::writeErrorText(error)), path,
        StoreDirectory::isDiskFull(error) ? StorageException::Cause::DiskFull : StorageException::Cause::Other);
}

// Appends `bytes` to the journal at `path` through the descriptor `fd` (opened, or opened again when someone
// removed or replaced the file), and syncs them to the disk before it returns; `fromStart` empties the
// journal first. On failure the journal is cut back to what it was, and the error is thrown.
void appendSynced(int& fd, const QString& path, const StoreDirectory& directory, const std::string& bytes,
                  bool fromStart)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat named {};
    struct stat opened {};
    const auto close = [&fd] {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    };
    // Whoever removed or replaced the journal took the open one with them: a line appended there is lost.
    if (fd >= 0
        && (::stat(native.constData(), &named) != 0 || ::fstat(fd, &opened) != 0 || named.st_ino != opened.st_ino
            || named.st_dev != opened.st_dev))
        close();
    bool created = false;
    if (fd < 0) {
        created = ::stat(native.constData(), &named) != 0;
        fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            refuse("write", path, errno);
    }
    const auto fail = [&](const char* what, off_t before) {
        const int error = errno;
        // The line never counted: it must not turn up at the next read either.
        if (::ftruncate(fd, before) != 0)
            close();
        refuse(what, path, error);
    };
    if (fromStart && ::ftruncate(fd, 0) != 0)
        fail("empty", 0);
    if (::fstat(fd, &opened) != 0)
        refuse("write", path, errno);
    const off_t before = opened.st_size;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("write", before);
        done += std::size_t(n);
    }
    if (::fdatasync(fd) != 0)
        fail("sync", before);
    // A new file in the directory lasts through a power cut only once the directory is synced.
    if (created)
        directory.syncDirectory();
}
#endif

} // namespace

AppendJournal::AppendJournal(StoreDirectory& directory, QString fileName, qint64 from, std::function<void()> fold)
    : m_directory(directory)
    , m_name(std::move(fileName))
    , m_from(from)
    , m_fold(std::move(fold))
{
}

AppendJournal::~AppendJournal()
{
    close();
    // The one store of the run outlives the application object; its timers have no event loop left to leave.
    if (m_timer && !QCoreApplication::instance())
        (void)m_timer.release();
}

QString AppendJournal::path() const { return m_directory.filePath(m_name); }

AppendJournal::Stamp AppendJournal::stampNow() const
{
    const QString path = this->path();
    if (const std::optional<StoreDirectory::FileTimes> times = StoreDirectory::fileTimes(path))
        return Stamp{times->size, times->modified, true};
    // Missing reads as empty; anything else that cannot be looked at is unknown, so the journal is read.
    return Stamp{0, {}, !StoreDirectory::entryExists(path)};
}

void AppendJournal::note() { m_stamp = stampNow(); }

void AppendJournal::forget() { m_stamp = Stamp{}; }

bool AppendJournal::changedOnDisk() const
{
    const Stamp now = stampNow();
    return !m_stamp.known || now.size != m_stamp.size || now.modified != m_stamp.modified;
}

void AppendJournal::setStrayAside()
{
    if (StoreDirectory::entryAt(path()) != StoreDirectory::Entry::Stray)
        return;
    close();
    m_directory.setAside(m_name);
    m_hasRows = false;
}

AppendJournal::Contents AppendJournal::read()
{
    Contents contents;
    setStrayAside();
    const QString path = this->path();
    QFile in(path);
    if (!in.exists())
        return contents;
    if (!in.open(QIODevice::ReadOnly))
        throw StorageException(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()), path);
    contents.exists = true;
    contents.bytes = in.readAll();
    const QByteArray& bytes = contents.bytes;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start))
        contents.lines.emplace_back(bytes.constData() + start, std::size_t(end - start));
    contents.whole = start;
    return contents;
}

void AppendJournal::settleTornLine(Contents& contents, const std::function<bool(std::string_view line)>& readsWhole,
                                   const std::function<bool(std::string_view tail)>& saysNothing)
{
    if (!contents.torn())
        return;
    const std::string_view tail(contents.bytes.constData() + contents.whole,
                                std::size_t(contents.bytes.size() - contents.whole));
    const QString path = this->path();
    for (const std::string_view line : {tail, tail.substr(0, tail.size() - 1)}) {
        if (StoreDirectory::isBlank(line) || !readsWhole(line))
            continue;
        // A whole line that lost its line break: the break is put back (in place of the byte that is not one).
        close();
        if (!QFile::resize(path, contents.whole + qsizetype(line.size())))
            throw StorageException(QStringLiteral("Cannot mend the last line of %1").arg(path), path);
        append("\n");
        contents.lines.push_back(line);
        contents.whole = contents.bytes.size();
        return;
    }
    if (!StoreDirectory::isBlank(tail) && !(saysNothing && saysNothing(tail)))
        m_directory.keepBytes(m_name, tail);
    close();
    if (!QFile::resize(path, contents.whole))
        throw StorageException(QStringLiteral("Cannot cut the torn last line off %1").arg(path), path);
}

QString AppendJournal::setAside()
{
    close();
    const QString kept = m_directory.setAside(m_name);
    m_hasRows = false;
    if (m_timer)
        m_timer->stop();
    note();
    return kept;
}

AppendJournal::Repeats::Seen AppendJournal::Repeats::see(const std::string& key, std::string_view line)
{
    const auto [at, first] = m_first.emplace(key, line);
    if (first)
        return Seen::First;
    return at->second == line ? Seen::Same : Seen::Other;
}

void AppendJournal::append(const std::string& bytes, bool fromStart)
{
#ifdef Q_OS_UNIX
    try {
        setStrayAside();
        appendSynced(m_fd, path(), m_directory, bytes, fromStart);
    } catch (...) {
        forget();
        throw;
    }
    note();
#else
    Q_UNUSED(bytes);
    Q_UNUSED(fromStart);
#endif
}

void AppendJournal::empty()
{
    if (m_timer)
        m_timer->stop();
    if (knownEmpty() && !m_hasRows)
        return;
    // The file now holds every line's change: once its rename is sure to last, the lines are no longer needed.
    // Emptying the journal need not reach the disk.
    m_directory.syncDirectory();
    m_hasRows = false;
    discard();
}

void AppendJournal::discard()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
        close();
#endif
    if (m_fd < 0 && QFile::exists(path()))
        QFile::resize(path(), 0);
    note();
}

void AppendJournal::close()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
}

void AppendJournal::scheduleFold()
{
    if (!QCoreApplication::instance())
        return;
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_fold);
    }
    m_timer->start(m_foldDelayMs);
}
