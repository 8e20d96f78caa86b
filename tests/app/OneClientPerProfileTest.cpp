#include "core/storage/ProfileLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

// The client program itself, started twice on one profile: a profile of the test's own (home, settings, data and
// temporary folders), never the developer's.
namespace one_client_per_profile {

QString clientProgram()
{
    const QString given = qEnvironmentVariable("MERKA_CLIENT_PROGRAM");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../src/merka-pos") : given;
}

class OneClientPerProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QFileInfo(clientProgram()).isExecutable()) << clientProgram().toStdString();
        for (const char* folder : {"home", "config", "data", "cache", "tmp", "runtime"})
            ASSERT_TRUE(QDir().mkpath(root.filePath(QString::fromLatin1(folder))));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        for (QProcess* client : {&first, &second}) {
            if (client->state() != QProcess::NotRunning) {
                client->kill();
                client->waitForFinished(10000);
            }
        }
    }

    // Starts the client on the profile; it saves `server` as its server address at start-up.
    void start(QProcess& client, const QString& server)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No credential service: the client decides for its file at once.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QStringLiteral("MERKA_SERVER_URL"), server);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.start(clientProgram(), {});
        ASSERT_TRUE(client.waitForStarted(30000));
    }

    QString dataFolder() const { return root.filePath(QStringLiteral("data/Merka/merka-pos")); }
    QString lockFile() const { return dataFolder() + u'/' + QLatin1String(ProfileLock::fileName); }
    QString settingsFile() const { return root.filePath(QStringLiteral("config/Merka/merka-pos.conf")); }

    // The process named in the lock file (0: none, or no lock file).
    qint64 lockHolder() const
    {
        QFile file(lockFile());
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
    }
    QString savedServer() const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("merka_pos.base_url")).toString();
    }

    // Waits until `client` holds the profile and has saved its server address (start-up is under way).
    bool runsOnTheProfile(QProcess& client, const QString& server)
    {
        const QDeadlineTimer until(60000);
        while (!until.hasExpired() && client.state() == QProcess::Running) {
            if (lockHolder() == client.processId() && savedServer() == server)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir root;
    QProcess first;
    QProcess second;
    const QString firstServer = QStringLiteral("http://127.0.0.1:9/first");
    const QString secondServer = QStringLiteral("http://127.0.0.1:9/second");
};

// A second start while the client runs asks it for its window and ends, having opened none of the profile's
// files: the address it would have saved at start-up never reaches them.
TEST_F(OneClientPerProfileTest, ASecondStartBringsTheRunningWindowForwardAndTouchesNoFile)
{
    start(first, firstServer);
    ASSERT_TRUE(runsOnTheProfile(first, firstServer)) << first.readAllStandardError().toStdString();

    start(second, secondServer);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("its window was brought forward"));

    // The running client heard it, and still holds the profile as it did.
    QByteArray firstSaid;
    const QDeadlineTimer until(10000);
    while (!firstSaid.contains("the window is brought forward") && !until.hasExpired()) {
        first.waitForReadyRead(100);
        firstSaid += first.readAllStandardError();
    }
    EXPECT_TRUE(firstSaid.contains("the window is brought forward")) << firstSaid.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(lockHolder(), first.processId());
    EXPECT_EQ(savedServer(), firstServer);
}

// A lock left behind holds no profile: by a client killed while it ran, or by one killed while it was writing
// the lock file (nothing in it). The next start takes the profile over.
TEST_F(OneClientPerProfileTest, ALockLeftByAKilledClientIsTakenOver)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty lock file" : "a client killed while it ran");
        if (empty) {
            QFile::remove(lockFile());
            QFile left(lockFile());
            ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        } else {
            start(first, firstServer);
            ASSERT_TRUE(runsOnTheProfile(first, firstServer)) << first.readAllStandardError().toStdString();
            ::kill(pid_t(first.processId()), SIGKILL);
            ASSERT_TRUE(first.waitForFinished(30000));
        }
        start(second, secondServer);
        EXPECT_TRUE(runsOnTheProfile(second, secondServer)) << second.readAllStandardError().toStdString();
        second.kill();
        second.waitForFinished(30000);
    }
}

} // namespace one_client_per_profile
