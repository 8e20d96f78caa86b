// The preferences, the deletes the credential service owes (kept in the preferences) and the token file on a disk
// that refuses their write: full, nearly full (room for QSettings' lock file but not for the preferences, where
// QSettings used to rename a cut file into place and say NoError), or failing one flush or one sync. Each write is
// told as refused, the file stays as it was byte for byte, and once there is room again the writes go on.

#include "core/storage/AppPreferences.h"
#include "core/storage/CredentialStore.h"
#include "core/storage/FallbackCredentialStore.h"
#include "core/storage/FileCredentialStore.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

const QString kTokenKey = QString::fromLatin1(SecureStorageService::tokenKey);

QByteArray bytesIn(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every key and value a file holds, as a fresh read of it gives them: read from a copy under a name of its own,
// as QSettings keeps what it read of a name for the whole process.
std::map<std::string, std::string> keysIn(const QString& path)
{
    static int reads = 0;
    static QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("read-%1.ini").arg(++reads));
    QFile::copy(path, copy);
    const QSettings settings(copy, QSettings::IniFormat);
    std::map<std::string, std::string> keys;
    for (const QString& key : settings.allKeys())
        keys[key.toStdString()] = settings.value(key).toStringList().join(u',').toStdString();
    return keys;
}

// The names in the directory, but the small disk's own filler.
std::string namesIn(const QString& directory)
{
    QStringList names = QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(QStringLiteral("filler"));
    return names.join(u' ').toStdString();
}

// A till's preferences at about 10 KB: under QFileDevice's 16 KB buffer, so QSettings writes the whole file out
// at its commit, where a failure used to go unseen.
void fillPreferences(AppPreferences& prefs)
{
    const AppPreferences::WritesTogether together(prefs);
    for (int i = 0; i < 80; ++i)
        prefs.writeText(QStringLiteral("merka_pos.setting_%1").arg(i, 2, 10, QLatin1Char('0')), QString(100, u'x'));
    prefs.writeText(QStringLiteral("merka_pos.session_cache.v1"),
                    QStringLiteral(R"({"user":{"id":"u1"},"company":{"id":"c1"},"saved_at":"2025-03-01T09:00:00"})"));
}

class RefusedPreferencesWrite : public ::testing::TestWithParam<SmallDisk::Refusal> {};

TEST_P(RefusedPreferencesWrite, IsToldAndTheFileStaysAsItWas)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString path = disk.path() + QStringLiteral("/merka-pos.conf");
    std::map<std::string, std::string> held;
    {
        AppPreferences prefs(path);
        fillPreferences(prefs);
        ASSERT_TRUE(blockingWait(prefs.written()));
        const QByteArray before = bytesIn(path);
        ASSERT_GT(before.size(), 8000);
        held = keysIn(path);

        disk.refuse(GetParam());
        const LogCapture log;
        blockingWait(prefs.saveLocale(QStringLiteral("de")));
        EXPECT_FALSE(blockingWait(prefs.written()));
        prefs.writeText(QStringLiteral("merka_pos.more"), QStringLiteral("1"));
        EXPECT_FALSE(blockingWait(prefs.written()));
        EXPECT_EQ(LogCapture::containing(QStringLiteral("AppPreferences.saveLocale error: ")).size(), 1)
            << LogCapture::lines().join(u'\n').toStdString();
        EXPECT_EQ(LogCapture::containing(QStringLiteral("AppPreferences.writeText error: ")).size(), 1);
        EXPECT_EQ(bytesIn(path), before);
        // Another wrapper opened on the file meanwhile writes nothing of what was refused either.
        { const AppPreferences other(path); }
        EXPECT_EQ(bytesIn(path), before);

        // Room again: the refused writes go down with the next one.
        disk.allow();
        prefs.writeText(QStringLiteral("merka_pos.after"), QStringLiteral("2"));
        EXPECT_TRUE(blockingWait(prefs.written()));
    }
    held[AppPreferences::localeKey] = "de";
    held["merka_pos.more"] = "1";
    held["merka_pos.after"] = "2";
    EXPECT_EQ(keysIn(path), held);
    EXPECT_EQ(namesIn(disk.path()), "merka-pos.conf") << "nothing left beside the file";
}

// QSettings keeps a write the disk refused pending for every QSettings of the process on the file, and the next
// one opened there writes it as it opens: on a disk with just room for the lock file, that cut the file.
TEST(RefusedPreferencesOpening, AWriteLeftPendingIsJudgedWhenTheFileIsOpenedAgain)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString path = disk.path() + QStringLiteral("/merka-pos.conf");
    AppPreferences prefs(path);
    fillPreferences(prefs);
    ASSERT_TRUE(blockingWait(prefs.written()));
    const QByteArray before = bytesIn(path);
    std::map<std::string, std::string> held = keysIn(path);

    disk.refuse(SmallDisk::Refusal::Full);
    const LogCapture log;
    prefs.writeText(QStringLiteral("merka_pos.more"), QStringLiteral("1"));
    EXPECT_FALSE(blockingWait(prefs.written()));
    // Opened while the disk is still full, then with room for the lock file only.
    { const AppPreferences whileFull(path); }
    disk.makeRoom();
    disk.refuse(SmallDisk::Refusal::NearlyFull);
    { const AppPreferences other(path); }
    EXPECT_EQ(bytesIn(path), before);
    disk.allow();
    prefs.writeText(QStringLiteral("merka_pos.after"), QStringLiteral("2"));
    EXPECT_TRUE(blockingWait(prefs.written()));
    held["merka_pos.more"] = "1";
    held["merka_pos.after"] = "2";
    EXPECT_EQ(keysIn(path), held);
}

// The deletes the credential service owes, kept in the preferences file beside the client's own keys.
TEST_P(RefusedPreferencesWrite, TheDeletesOwedAreToldAsNotKeptAndTheFileKeepsEveryKey)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString prefsPath = disk.path() + QStringLiteral("/merka-pos.conf");
    {
        AppPreferences prefs(prefsPath);
        fillPreferences(prefs);
    }
    const QByteArray before = bytesIn(prefsPath);
    const std::map<std::string, std::string> held = keysIn(prefsPath);
    // A run whose credential service never answers: the token is in the file.
    auto hanging = std::make_unique<MemoryCredentialStore>();
    hanging->neverAnswers = true;
    FallbackCredentialStore store(std::move(hanging), disk.path() + QStringLiteral("/data/secure.json"), kTokenKey,
                                  100ms, prefsPath);
    blockingWait(store.write(kTokenKey, QStringLiteral("token")));
    ASSERT_TRUE(store.usingFile());

    disk.refuse(GetParam());
    EXPECT_THROW(blockingWait(store.remove(kTokenKey)), CredentialStoreError);
    EXPECT_FALSE(blockingWait(store.read(kTokenKey)).has_value()) << "the file's part of the delete is done";
    EXPECT_EQ(store.owedDeletes(), QStringList{kTokenKey}) << "still owed, for this run";
    EXPECT_EQ(bytesIn(prefsPath), before);

    // Room again: the next delete owed is kept with the one refused.
    disk.allow();
    blockingWait(store.removeAll());
    std::map<std::string, std::string> owed = held;
    owed[FallbackCredentialStore::owedDeletesKey] = SecureStorageService::tokenKey + std::string(",*");
    EXPECT_EQ(keysIn(prefsPath), owed);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedPreferencesWrite,
                         ::testing::Values(SmallDisk::Refusal::Full, SmallDisk::Refusal::NearlyFull,
                                           SmallDisk::Refusal::FailedSync),
                         [](const ::testing::TestParamInfo<SmallDisk::Refusal>& info) {
                             return SmallDisk::nameOf(info.param);
                         });

// The token file of a run without a keyring.
class RefusedCredentialFileWrite : public ::testing::TestWithParam<SmallDisk::Refusal> {};

TEST_P(RefusedCredentialFileWrite, IsToldAndKeepsTheTokenItHeld)
{
    if (SmallDisk::ranInChild())
        return;
    SmallDisk disk;
    const QString folder = disk.path() + QStringLiteral("/data");
    FileCredentialStore store(folder + QStringLiteral("/merka_pos_secure_store.json"));
    blockingWait(store.write(kTokenKey, QStringLiteral("first")));
    const QByteArray before = bytesIn(store.path());

    disk.refuse(GetParam());
    EXPECT_THROW(blockingWait(store.write(kTokenKey, QStringLiteral("second"))), CredentialStoreError);
    EXPECT_EQ(bytesIn(store.path()), before);
    EXPECT_EQ(blockingWait(store.read(kTokenKey)), QStringLiteral("first"));
    // A first write refused leaves no file, not even the empty one made for its permissions.
    FileCredentialStore fresh(disk.path() + QStringLiteral("/fresh/merka_pos_secure_store.json"));
    EXPECT_THROW(blockingWait(fresh.write(kTokenKey, QStringLiteral("token"))), CredentialStoreError);
    EXPECT_FALSE(QFile::exists(fresh.path()));

    disk.allow();
    blockingWait(store.write(kTokenKey, QStringLiteral("second")));
    EXPECT_EQ(blockingWait(store.read(kTokenKey)), QStringLiteral("second"));
    EXPECT_EQ(namesIn(folder), "merka_pos_secure_store.json");
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedCredentialFileWrite,
                         ::testing::Values(SmallDisk::Refusal::Full, SmallDisk::Refusal::FailedFlush,
                                           SmallDisk::Refusal::FailedSync),
                         [](const ::testing::TestParamInfo<SmallDisk::Refusal>& info) {
                             return SmallDisk::nameOf(info.param);
                         });

} // namespace
