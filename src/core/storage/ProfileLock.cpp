#include "core/storage/ProfileLock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

// The one request a second start makes, and the answer once the window was brought forward.
constexpr QByteArrayView kShow = "show\n";
constexpr QByteArrayView kShown = "shown\n";

} // namespace

const QString ProfileLock::alreadyOpenMessage =
    QStringLiteral("Merka-POS is already open on this computer. Use the window that is open.");

ProfileLock::ProfileLock(QString directory, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), lock_(std::make_unique<QLockFile>(path()))
{
    // A till runs for days: the lock goes only with the client that holds it, never for its age.
    lock_->setStaleLockTime(0);
}

ProfileLock::~ProfileLock() = default;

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
    // A lock whose client no longer runs is taken over here.
    if (lock_->tryLock(0)) {
        listen();
        return Outcome::taken;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
        qWarning().noquote() << "ProfileLock.take error: cannot write" << path();
        return Outcome::failed;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_->getLockInfo(&pid, &host, &application)) {
        // A file that names no client: one was killed between making it and writing its name. Removing it
        // takes the file's own lock first, which a client still writing holds, so a live one keeps it.
        if (lock_->removeStaleLockFile() && lock_->tryLock(0)) {
            listen();
            return Outcome::taken;
        }
    }
    return Outcome::heldElsewhere;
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
