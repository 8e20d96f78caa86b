// A start of the client cut down to taking its profile, for tests that need many real processes on one profile
// (the client itself takes seconds to start; this, a few milliseconds).
//
//   merka-profile-lock-taker <profile directory> [--name-me] [--leave-a-program-running]
//
// Prints "taken <pid>", "held <pid>", "failed <pid>" or "blocked <pid>" after its one attempt. Having taken the
// profile, it holds it until its input ends (or it is killed).
//   --name-me: first writes a lock file naming this very process on this computer, as one restored from a
//     backup or a cloned image does when the new start happens to get the pid its first holder had.
//   --leave-a-program-running: having taken the profile, starts a program that outlives it, as the client does
//     when it opens a link in the browser; prints "left <pid>".
// With MERKA_PAUSE_AT_LOCK=<file> in its environment, it prints "at lock" once it has opened the lock file and is
// about to lock it, and waits there until <file> exists: the moment a second start of a double click arrives in.
// Where something else stands in the lock file's place, the first lock a start asks for is the turn of the profile's
// directory it sets that aside in; MERKA_PAUSE_AT_LOCK_CALL=<n> pauses at the n-th lock asked for instead of the
// first (2: holding that turn, about to lock the new file).

#include "core/storage/ProfileLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

// The lock is taken through the system's flock, here and in Qt's own lock file: this program's flock stands in
// front of the C library's to pause there when asked.
extern "C" int flock(int fd, int operation) noexcept
{
    using Flock = int (*)(int, int);
    static const auto next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    static std::atomic_int calls{0};
    const char* release = std::getenv("MERKA_PAUSE_AT_LOCK");
    const char* call = std::getenv("MERKA_PAUSE_AT_LOCK_CALL");
    const int pauseAt = call != nullptr && *call != '\0' ? std::atoi(call) : 1;
    if (release != nullptr && *release != '\0' && ++calls == pauseAt) {
        say("at lock");
        for (int waited = 0; waited < 30000 && ::access(release, F_OK) != 0; ++waited)
            ::usleep(1000);
    }
    return next(fd, operation);
}

int main(int argc, char** argv)
{
    // Its application name is its program's name, as the client's is: a lock file names both alike.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());

    ProfileLock profile(arguments.first());
    if (arguments.contains(QStringLiteral("--name-me"))) {
        QFile planted(profile.path());
        if (!planted.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || planted.write(pid + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n')
                < 0)
            return 2;
    }

    switch (profile.take()) {
    case ProfileLock::Outcome::taken:
        break;
    case ProfileLock::Outcome::heldElsewhere:
        say("held " + pid);
        return 0;
    case ProfileLock::Outcome::failed:
        say("failed " + pid);
        return 1;
    case ProfileLock::Outcome::blocked:
        say("blocked " + pid);
        return 1;
    }
    if (arguments.contains(QStringLiteral("--leave-a-program-running"))) {
        qint64 left = 0;
        if (!QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, {}, &left))
            return 2;
        say("left " + QByteArray::number(left));
    }
    say("taken " + pid);
    char ignored[64];
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    return 0;
}
