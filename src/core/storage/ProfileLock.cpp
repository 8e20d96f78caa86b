#include "core/storage/ProfileLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The one request a second start makes, and the answer once the window was brought forward.
constexpr QByteArrayView kShow = "show\n";
constexpr QByteArrayView kShown = "shown\n";

struct LockAttempt {
    ProfileLock::Outcome outcome = ProfileLock::Outcome::failed;
    qintptr handle = -1;
    bool writable = false; // the holder's name can be written into the file
    QString error;
    bool stray = false; // something that is no lock file stands in its place
};

// Who took the lock last, for whoever opens the file to look, in the layout QLockFile writes (pid, application,
// host): a client of an earlier build reads it.
QByteArray holderName()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

#ifdef Q_OS_WIN

LockAttempt lockProfileFile(const QString& path)
{
    // Shared for reading and writing, so that every start can open the file to try its lock.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A client of an earlier build keeps its lock file open without sharing it while it runs.
        if (error == ERROR_SHARING_VIOLATION)
            return {ProfileLock::Outcome::heldElsewhere, -1, false, {}};
        return {ProfileLock::Outcome::failed, -1, false, qt_error_string(int(error))};
    }
    // One byte far past what the file holds is locked, so the holder's name stays readable to others.
    OVERLAPPED at = {};
    at.OffsetHigh = 1;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION)
            return {ProfileLock::Outcome::heldElsewhere, -1, false, {}};
        return {ProfileLock::Outcome::failed, -1, false, qt_error_string(int(error))};
    }
    return {ProfileLock::Outcome::taken, reinterpret_cast<qintptr>(file), true, {}};
}

bool writeHolderName(qintptr handle)
{
    const HANDLE file = reinterpret_cast<HANDLE>(handle);
    const QByteArray name = holderName();
    DWORD written = 0;
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(file)
        && WriteFile(file, name.constData(), DWORD(name.size()), &written, nullptr) && written == DWORD(name.size());
}

void releaseProfileFile(qintptr handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

#else

LockAttempt lockFailure(int error)
{
    return {ProfileLock::Outcome::failed, -1, false, qt_error_string(error)};
}

// Whether something other than a plain file stands under the lock file's name: a directory, a link (to anything,
// or to nothing), a pipe. Its lock, where it has one, is no client's: the lock is only ever taken on a plain file.
bool strayAt(const QByteArray& name)
{
    struct stat entry {};
    return ::lstat(name.constData(), &entry) == 0 && !S_ISREG(entry.st_mode);
}

// Opens the lock file, a plain file and no link, and takes its lock.
LockAttempt openAndLock(const QByteArray& name)
{
    if (strayAt(name))
        return {ProfileLock::Outcome::failed, -1, false, {}, true};
    // Never inherited by a program the client starts, which would hold the lock on after the client is gone;
    // readable by this user alone, as whoever can open the file can hold its lock.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    bool writable = true;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A file this user may only read still holds a lock; it just cannot name its holder.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        writable = false;
    }
    struct stat opened {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
        ::close(fd);
        return {ProfileLock::Outcome::failed, -1, false, {}, true};
    }
    if (fd < 0) {
        const int error = errno;
        if (strayAt(name))
            return {ProfileLock::Outcome::failed, -1, false, {}, true};
        return lockFailure(error);
    }
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return {ProfileLock::Outcome::heldElsewhere, -1, false, {}};
        return lockFailure(error);
    }
    return {ProfileLock::Outcome::taken, fd, writable, {}};
}

// "merka-pos.damaged-<yyyyMMdd-HHmmss>[-n].lock" beside the lock file, a name not yet taken.
QString strayName(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = u'.' + info.suffix();
    QString target = base + suffix;
    struct stat entry {};
    for (int n = 2; ::lstat(QFile::encodeName(target).constData(), &entry) == 0; ++n)
        target = base + u'-' + QString::number(n) + suffix;
    return target;
}

// Sets aside what stands in the lock file's place, whole, and takes the lock on a plain file made there. The starts
// that find such a thing take turns at the lock of the profile's directory, held only for this, and look again once
// it is theirs: a start that found the stray thing, then waited, must find the lock file the start before it made
// there, and lock that, never set it aside (it would then lock a file of its own beside a running client).
LockAttempt setAsideAndLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int directory = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return lockFailure(errno);
    int locked = 0;
    do
        locked = ::flock(directory, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(directory);
        return lockFailure(error);
    }
    LockAttempt attempt;
    // Again only when something else took the name between the two looks.
    for (int tries = 0; tries < 3; ++tries) {
        if (strayAt(name)) {
            const QString aside = strayName(path);
            if (::rename(name.constData(), QFile::encodeName(aside).constData()) != 0) {
                attempt = {ProfileLock::Outcome::blocked, -1, false, qt_error_string(errno)};
                break;
            }
            qWarning().noquote() << "ProfileLock.take: what stood in the lock file's place was no lock file; it was"
                                    " set aside as"
                                 << aside;
        }
        attempt = openAndLock(name);
        if (!attempt.stray)
            break;
    }
    if (attempt.stray)
        attempt = {ProfileLock::Outcome::blocked, -1, false, QStringLiteral("it keeps coming back")};
    ::close(directory);
    return attempt;
}

LockAttempt lockProfileFile(const QString& path)
{
    const LockAttempt attempt = openAndLock(QFile::encodeName(path));
    return attempt.stray ? setAsideAndLock(path) : attempt;
}

bool writeHolderName(qintptr handle)
{
    const int fd = int(handle);
    const QByteArray name = holderName();
    // A file an earlier build made is readable by every user.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, name.constData(), size_t(name.size()), 0) == name.size();
}

void releaseProfileFile(qintptr handle)
{
    ::close(int(handle));
}

#endif

} // namespace

const QString ProfileLock::alreadyOpenMessage =
    QStringLiteral("Merka-POS is already open on this computer. Use the window that is open.");
const QString ProfileLock::blockedMessage =
    QStringLiteral("Merka-POS cannot make sure that it runs only once on this computer: something that is not its "
                   "lock file stands at %1 and cannot be moved. Move it away, then start Merka-POS again.");

ProfileLock::ProfileLock(QString directory, QObject* parent) : QObject(parent), directory_(std::move(directory)) {}

ProfileLock::~ProfileLock()
{
    // The socket goes first: once the lock is given up, the next start may already listen under the same name,
    // and closing this server would remove its socket.
    delete server_;
    server_ = nullptr;
    if (handle_ != -1)
        releaseProfileFile(handle_);
}

QString ProfileLock::path() const
{
    return directory_ + u'/' + QLatin1String(fileName);
}

ProfileLock::Outcome ProfileLock::take()
{
    if (!QDir().mkpath(directory_)) {
        qWarning().noquote() << "ProfileLock.take error: cannot create" << directory_;
        return Outcome::failed;
    }
    const LockAttempt attempt = lockProfileFile(path());
    if (attempt.outcome == Outcome::failed)
        qWarning().noquote() << "ProfileLock.take error: cannot lock" << path() << attempt.error;
    if (attempt.outcome == Outcome::blocked)
        qWarning().noquote() << "ProfileLock.take error: what stands in the place of" << path()
                             << "is no lock file and cannot be set aside:" << attempt.error;
    if (attempt.outcome != Outcome::taken)
        return attempt.outcome;
    handle_ = attempt.handle;
    if (attempt.writable && !writeHolderName(handle_))
        qWarning().noquote() << "ProfileLock.take: the holder's name was not written to" << path();
    listen();
    return Outcome::taken;
}

void ProfileLock::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a client that was killed: this run holds the lock, so no one else listens on it.
    QLocalServer::removeServer(serverName());
    if (!server_->listen(serverName())) {
        // Another start then says plainly that the client is open instead.
        qWarning().noquote() << "ProfileLock.listen error:" << server_->errorString();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine()) {
                    // Nothing here is longer than a word: whatever else comes is no start of this client.
                    if (peer->bytesAvailable() > 64)
                        peer->abort();
                    return;
                }
                if (peer->readLine(64) != kShow.toByteArray()) {
                    peer->abort();
                    return;
                }
                qInfo().noquote() << "ProfileLock: another start on this profile; the window is brought forward";
                Q_EMIT showRequested();
                peer->write(kShown.data(), kShown.size());
                peer->disconnectFromServer();
            });
        }
    });
}

bool ProfileLock::askHolderToShow(std::chrono::milliseconds within)
{
    const int ms = int(within.count());
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(ms))
        return false;
    socket.write(kShow.data(), kShow.size());
    if (!socket.waitForBytesWritten(ms))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(ms))
            return false;
    }
    return socket.readLine(64) == kShown.toByteArray();
}

QString ProfileLock::serverName() const
{
    const QByteArray where = QFileInfo(path()).absoluteFilePath().toUtf8();
    return QStringLiteral("merka-pos-")
        + QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(32));
}
