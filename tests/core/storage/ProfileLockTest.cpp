#include "core/storage/ProfileLock.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <functional>
#include <unistd.h>

// Real processes on one profile: a start of the client cut down to taking its profile lock (see
// tests/programs/profile-lock-taker.cpp), started beside a lock left behind and beside another start.
namespace profile_lock {

QString takerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/merka-profile-lock-taker");
}

class ProfileLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QFileInfo(takerProgram()).isExecutable()) << takerProgram().toStdString();
    }

    // Starts a taker on `profile`; with `pauseUntil`, it waits at its lock (its `pauseAtCall`-th) until that file
    // exists.
    static bool start(QProcess& taker, const QString& profile, const QStringList& options = {},
                      const QString& pauseUntil = {}, int pauseAtCall = 1)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        if (!pauseUntil.isEmpty()) {
            env.insert(QStringLiteral("MERKA_PAUSE_AT_LOCK"), pauseUntil);
            env.insert(QStringLiteral("MERKA_PAUSE_AT_LOCK_CALL"), QString::number(pauseAtCall));
        }
        taker.setProcessEnvironment(env);
        taker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        taker.setReadChannel(QProcess::StandardOutput);
        taker.start(takerProgram(), QStringList{profile} + options);
        return taker.waitForStarted(30000);
    }

    // What the taker said after its attempt: "taken", "held", "failed" or "blocked" (empty when it said none).
    static QString outcome(QProcess& taker, qint64* pid = nullptr)
    {
        for (;;) {
            const std::optional<QString> line = ChildProcess::waitForLine(taker, QString());
            if (!line)
                return {};
            const QStringList words = line->split(u' ');
            static const QStringList outcomes{QStringLiteral("taken"), QStringLiteral("held"), QStringLiteral("failed"),
                                              QStringLiteral("blocked")};
            if (words.size() == 2 && outcomes.contains(words[0])) {
                if (pid != nullptr)
                    *pid = words[1].toLongLong();
                return words[0];
            }
        }
    }

    // Ends a taker that holds the profile (its input closed), or waits for one that ended by itself.
    static void end(QProcess& taker)
    {
        taker.closeWriteChannel();
        if (!taker.waitForFinished(10000)) {
            taker.kill();
            taker.waitForFinished(10000);
        }
    }

    static QString lockFile(const QString& profile) { return profile + u'/' + QLatin1String(ProfileLock::fileName); }

    // The process the lock file names (0: none).
    static qint64 named(const QString& profile)
    {
        QFile file(lockFile(profile));
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
    }

    QString profile(const QString& name) const { return root.filePath(name); }

    QTemporaryDir root;
};

// Nobody holds the lock of these files, whatever they name: a start takes the profile at its first attempt, and
// the file then names it. A copy of a running client's lock file names that client, which still runs and still
// holds its own profile.
TEST_F(ProfileLockTest, ALockFileNobodyHoldsIsTakenOverWhateverItNames)
{
    const QString running = profile(QStringLiteral("running"));
    QProcess holder;
    ASSERT_TRUE(start(holder, running));
    ASSERT_EQ(outcome(holder).toStdString(), "taken");
    QFile held(lockFile(running));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));

    struct Left {
        const char* what;
        QByteArray content;
        QStringList options;
    };
    const Left cases[] = {
        {"a lock of another computer (a restored backup, a moved disk, a cloned image)",
         "4242\nmerka-profile-lock-taker\nanother-till\n5a4d6f0e2b8c4e7f9a1b3c5d7e9f0a2b\n", {}},
        {"a copy of a running client's profile on this computer", held.readAll(), {}},
        {"a lock naming the very process that starts", {}, {QStringLiteral("--name-me")}},
        {"an empty lock file", "", {}},
    };
    int n = 0;
    for (const Left& left : cases) {
        SCOPED_TRACE(left.what);
        const QString dir = profile(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(lockFile(dir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(left.content), left.content.size());
        file.close();

        QProcess taker;
        ASSERT_TRUE(start(taker, dir, left.options));
        qint64 pid = 0;
        EXPECT_EQ(outcome(taker, &pid).toStdString(), "taken");
        EXPECT_EQ(named(dir), taker.processId());
        end(taker);
    }

    QProcess second;
    ASSERT_TRUE(start(second, running));
    EXPECT_EQ(outcome(second).toStdString(), "held");
    end(second);
    EXPECT_EQ(named(running), holder.processId());
    end(holder);
}

// A client killed while it runs gives up its lock with its process, also when a program it started (a browser
// it opened a link in) runs on: the next start takes the profile at its first attempt.
TEST_F(ProfileLockTest, ALockOfAKilledClientIsTakenOver)
{
    for (const bool leftARunningProgram : {false, true}) {
        SCOPED_TRACE(leftARunningProgram ? "a program it started still runs" : "nothing of it runs");
        const QString dir = profile(QString::number(leftARunningProgram));
        QProcess holder;
        ASSERT_TRUE(start(holder, dir, leftARunningProgram ? QStringList{QStringLiteral("--leave-a-program-running")}
                                                           : QStringList{}));
        qint64 left = 0;
        if (leftARunningProgram) {
            const std::optional<QString> said = ChildProcess::waitForLine(holder, QStringLiteral("left "));
            ASSERT_TRUE(said);
            left = said->mid(5).toLongLong();
        }
        ASSERT_EQ(outcome(holder).toStdString(), "taken");
        ::kill(pid_t(holder.processId()), SIGKILL);
        ASSERT_TRUE(holder.waitForFinished(10000));

        QProcess taker;
        ASSERT_TRUE(start(taker, dir));
        EXPECT_EQ(outcome(taker).toStdString(), "taken");
        EXPECT_EQ(named(dir), taker.processId());
        end(taker);
        if (left > 0)
            ::kill(pid_t(left), SIGKILL);
    }
}

// A double click on the launcher: the second start arrives while the first has opened the lock file and not yet
// locked it. Exactly one of the two takes the profile, every time; the other says it is held and writes nothing.
// Half of the pairs start on a new profile, half on one whose lock file an earlier start left. Pairs run a few at
// a time, each on a profile of its own.
TEST_F(ProfileLockTest, OfTwoStartsAtOnceExactlyOneTakesTheProfile)
{
    constexpr int pairs = 200;
    constexpr int together = 8;
    struct Pair {
        QString dir;
        QString release;
        QProcess first;
        QProcess second;
        qint64 firstPid = 0;
        qint64 secondPid = 0;
        QString firstSaid;
        QString secondSaid;
    };
    int bothTook = 0;
    int noneTook = 0;
    for (int batch = 0; batch < pairs / together; ++batch) {
        std::array<Pair, together> running;
        for (int k = 0; k < together; ++k) {
            Pair& pair = running[k];
            const int n = batch * together + k;
            pair.dir = profile(batch % 2 == 0 ? QStringLiteral("new-%1").arg(n) : QStringLiteral("reused-%1").arg(k));
            pair.release = root.filePath(QStringLiteral("release-%1").arg(n));
            ASSERT_TRUE(start(pair.first, pair.dir, {}, pair.release));
        }
        for (Pair& pair : running) {
            ASSERT_TRUE(ChildProcess::waitForLine(pair.first, QStringLiteral("at lock")));
            ASSERT_TRUE(start(pair.second, pair.dir));
        }
        for (Pair& pair : running) {
            pair.secondSaid = outcome(pair.second, &pair.secondPid);
            QFile released(pair.release);
            ASSERT_TRUE(released.open(QIODevice::WriteOnly));
        }
        for (Pair& pair : running) {
            pair.firstSaid = outcome(pair.first, &pair.firstPid);
            const QString taken = QStringLiteral("taken");
            const int took = int(pair.firstSaid == taken) + int(pair.secondSaid == taken);
            bothTook += int(took == 2);
            noneTook += int(took == 0);
            if (took == 1) {
                SCOPED_TRACE(pair.dir.toStdString());
                EXPECT_EQ((pair.firstSaid == taken ? pair.secondSaid : pair.firstSaid).toStdString(), "held");
                EXPECT_EQ(named(pair.dir), pair.firstSaid == taken ? pair.firstPid : pair.secondPid);
            }
        }
        for (Pair& pair : running) {
            end(pair.first);
            end(pair.second);
        }
    }
    EXPECT_EQ(bothTook, 0) << "of " << pairs << " pairs";
    EXPECT_EQ(noneTook, 0) << "of " << pairs << " pairs";
}

// Something that is no lock file stands where the lock file should be: a directory (with a file in it), a link to
// nothing (into a directory that is gone), a link to a directory. A start sets it aside whole beside it, takes the
// profile on a lock file of its own, and a second start finds the profile held. Of two starts at once that both find
// it there, exactly one runs: whether the first waits before its turn to set it aside (the second sets it aside and
// runs, and the first must then lock the file the second made, not set that aside too), or holds its turn, the stray
// thing set aside, about to lock the new file.
TEST_F(ProfileLockTest, WhatStandsInTheLockFilesPlaceIsSetAsideAndOfTwoStartsExactlyOneRuns)
{
    struct Stray {
        const char* what;
        std::function<void(const QString& lock)> make;
        // Whether `aside` is the thing `make` made, whole.
        std::function<bool(const QString& aside)> isWhole;
    };
    const QString gone = root.filePath(QStringLiteral("gone/merka-pos.lock"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const Stray kinds[] = {
        {"a directory with a file in it",
         [](const QString& lock) {
             ASSERT_TRUE(QDir().mkpath(lock));
             QFile inside(lock + QStringLiteral("/notes.txt"));
             ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
             ASSERT_EQ(inside.write("kept\n"), 5);
         },
         [](const QString& aside) {
             QFile inside(aside + QStringLiteral("/notes.txt"));
             return QFileInfo(aside).isDir() && inside.open(QIODevice::ReadOnly) && inside.readAll() == "kept\n";
         }},
        {"a link to nothing", [&](const QString& lock) { ASSERT_EQ(::symlink(qPrintable(gone), qPrintable(lock)), 0); },
         [&](const QString& aside) { return QFileInfo(aside).isSymLink() && QFileInfo(aside).symLinkTarget() == gone; }},
        {"a link to a directory",
         [&](const QString& lock) { ASSERT_EQ(::symlink(qPrintable(elsewhere), qPrintable(lock)), 0); },
         [&](const QString& aside) {
             return QFileInfo(aside).isSymLink() && QFileInfo(aside).symLinkTarget() == elsewhere;
         }},
    };
    // What was set aside in `dir`.
    const auto setAside = [](const QString& dir) {
        const QDir profile(dir);
        QStringList aside;
        for (const QString& name : profile.entryList({QStringLiteral("merka-pos.damaged-*.lock")},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name))
            aside.append(profile.filePath(name));
        return aside;
    };
    int n = 0;
    for (const Stray& stray : kinds) {
        SCOPED_TRACE(stray.what);
        {
            const QString dir = profile(QStringLiteral("alone-%1").arg(n++));
            ASSERT_TRUE(QDir().mkpath(dir));
            stray.make(lockFile(dir));
            QProcess first;
            ASSERT_TRUE(start(first, dir));
            EXPECT_EQ(outcome(first).toStdString(), "taken");
            EXPECT_TRUE(QFileInfo(lockFile(dir)).isFile() && !QFileInfo(lockFile(dir)).isSymLink());
            EXPECT_EQ(named(dir), first.processId());
            const QStringList aside = setAside(dir);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(stray.isWhole(aside[0])) << aside[0].toStdString();
            QProcess second;
            ASSERT_TRUE(start(second, dir));
            EXPECT_EQ(outcome(second).toStdString(), "held");
            end(second);
            end(first);
            EXPECT_EQ(setAside(dir), aside);
        }
        for (const int pauseAt : {1, 2}) {
            SCOPED_TRACE(pauseAt == 1 ? "the first waits before its turn" : "the first holds its turn");
            for (int pair = 0; pair < 6; ++pair) {
                const QString dir = profile(QStringLiteral("pair-%1").arg(n++));
                ASSERT_TRUE(QDir().mkpath(dir));
                stray.make(lockFile(dir));
                const QString release = root.filePath(QStringLiteral("release-%1").arg(n));
                QProcess first;
                QProcess second;
                ASSERT_TRUE(start(first, dir, {}, release, pauseAt));
                ASSERT_TRUE(ChildProcess::waitForLine(first, QStringLiteral("at lock")));
                ASSERT_TRUE(start(second, dir));
                const QString secondSaid = outcome(second);
                {
                    QFile released(release);
                    ASSERT_TRUE(released.open(QIODevice::WriteOnly));
                }
                const QString firstSaid = outcome(first);
                const QStringList said{firstSaid, secondSaid};
                EXPECT_EQ(said.count(QStringLiteral("taken")), 1) << said.join(u' ').toStdString();
                EXPECT_EQ(said.count(QStringLiteral("held")), 1) << said.join(u' ').toStdString();
                EXPECT_EQ(named(dir), firstSaid == u"taken" ? first.processId() : second.processId());
                const QStringList aside = setAside(dir);
                EXPECT_EQ(aside.size(), 1) << aside.join(u' ').toStdString();
                end(first);
                end(second);
                if (HasFailure())
                    return;
            }
        }
    }
}

} // namespace profile_lock
