#pragma once
// One client per profile. Two clients on one profile each rewrite the preferences and the offline files from
// their own memory, and each loses what the other confirmed; so start-up takes this lock before it opens any of
// them, and holds it for the whole run. A second start finds it held, asks the running client to bring its window
// forward through a local socket named after the profile, and ends without touching a file.
//
// The lock is a QLockFile in the profile's data directory. It is never given up for its age (a till runs for
// days): only when the client that took it is gone, which a lock left by a killed client shows (its process no
// longer runs), as does a lock file left empty by a client killed while it was writing it.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

class ProfileLock : public QObject {
    Q_OBJECT
public:
    static constexpr const char* fileName = "merka-pos.lock";
    // What a second start says when the running client did not answer.
    static const QString alreadyOpenMessage;

    // `directory`: the profile's data directory (created when missing).
    explicit ProfileLock(QString directory, QObject* parent = nullptr);
    ~ProfileLock() override;

    enum class Outcome {
        taken,         // this run holds the profile; another start now asks it for its window
        heldElsewhere, // a running client holds it
        failed,        // the lock file cannot be made (the directory refuses it)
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
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
