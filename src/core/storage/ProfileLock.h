#pragma once
// One client per profile. Two clients on one profile each rewrite the preferences and the offline files from
// their own memory, and each loses what the other confirmed; so start-up takes this lock before it opens any of
// them, and holds it for the whole run. A second start finds it held, asks the running client to bring its window
// forward through a local socket named after the profile, and ends without touching a file.
//
// The lock is the system's own lock on the file "merka-pos.lock" in the profile's data directory, held on a handle
// that stays open for the whole run. The system gives it up with the process however the process ends, so a
// lock file whose lock nobody holds is free, whatever it names and wherever it came from (a backup of a running
// till, a disk moved to other hardware, a cloned image, a client that was killed); and a lock that is held belongs
// to a running client, however young or old. The file is never removed: another start may have it open, and a
// start that locked a removed file would share the profile with the next one. What the file holds (the pid,
// name and host of the client that took it last) only informs whoever looks.
//
// The lock is only ever taken on a plain file under that name, never through a link. Something else standing there
// (a directory, a link to anything or to nothing) holds no client's lock: it is set aside whole beside it, as
// "merka-pos.damaged-<yyyyMMdd-HHmmss>.lock", and the lock taken on a new file, so that of two starts at once exactly
// one still runs. When it cannot be moved, no start runs (blocked), rather than two.

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

class ProfileLock : public QObject {
    Q_OBJECT
public:
    static constexpr const char* fileName = "merka-pos.lock";
    // What a second start says when the running client did not answer.
    static const QString alreadyOpenMessage;
    // What a start says when it cannot take the lock (blocked); %1: the lock file's path.
    static const QString blockedMessage;

    // `directory`: the profile's data directory (created when missing).
    explicit ProfileLock(QString directory, QObject* parent = nullptr);
    ~ProfileLock() override;

    enum class Outcome {
        taken,         // this run holds the profile; another start now asks it for its window
        heldElsewhere, // a running client holds it
        failed,        // the lock file cannot be opened or locked (the directory or the file system refuses it)
        blocked,       // something that is no lock file stands in its place and cannot be set aside: no start can
                       // tell whether another runs
    };
    Outcome take();

    // After heldElsewhere: asks the client that holds the profile to bring its window forward; true once it
    // said it did, false when it did not answer within `within`.
    bool askHolderToShow(std::chrono::milliseconds within = std::chrono::seconds(5));

    // The lock file's path.
    QString path() const;

Q_SIGNALS:
    // Another start on this profile asked for the window.
    void showRequested();

private:
    void listen();
    // The local socket's name: the same for every start on this profile, another for every other profile.
    QString serverName() const;

    QString directory_;
    // The open lock file while this run holds the profile (a descriptor, or a handle on Windows); -1 otherwise.
    qintptr handle_ = -1;
    QLocalServer* server_ = nullptr;
};
