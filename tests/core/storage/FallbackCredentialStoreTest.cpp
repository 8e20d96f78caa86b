#include "core/storage/FallbackCredentialStore.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/BlockingWait.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

const QString kToken = QStringLiteral("merka_pos.auth_token");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file's permissions as owner, group and others see them (Qt adds the current user's own view).
QFileDevice::Permissions modeOf(const QString& path)
{
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

#ifdef Q_OS_UNIX
// The permissions of the files in `folder` the process has open (a file without a name among them).
std::vector<mode_t> openFileModes(const QString& folder)
{
    std::vector<mode_t> modes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        char target[4096];
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        struct stat info {};
        if (size > 0 && QFile::decodeName(QByteArray(target, size)).startsWith(folder + u'/')
            && ::stat(link.constData(), &info) == 0)
            modes.push_back(info.st_mode & 0777);
    }
    return modes;
}
#endif

class FallbackCredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LogCapture::lines().clear();
    }

    // One run of the client: a store over the given service (kept for the next run's inspection).
    std::unique_ptr<FallbackCredentialStore> run(std::unique_ptr<MemoryCredentialStore> s)
    {
        service = s.get();
        return std::make_unique<FallbackCredentialStore>(std::move(s), file(), kToken, 200ms, preferencesFile());
    }

    std::unique_ptr<MemoryCredentialStore> failing()
    {
        auto s = std::make_unique<MemoryCredentialStore>();
        s->failReads = 1000;
        s->failWrites = 1000;
        s->failRemoves = 1000;
        return s;
    }

    QString file() const { return dir.filePath(QStringLiteral("data/secure.json")); }
    QString preferencesFile() const { return dir.filePath(QStringLiteral("prefs.ini")); }
    QByteArray fileBytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    LogCapture log;
    MemoryCredentialStore* service = nullptr;
};

TEST_F(FallbackCredentialStoreTest, AnAnsweringServiceKeepsEverythingAndTakesOverTheFile)
{
    // A token left in the file by a run without the service moves into the service; the file goes. (An
    // earlier version kept the deletes the service owed in the file, beside the token.)
    blockingWait(FileCredentialStore(file()).write(kToken, QStringLiteral("from-file")));
    FileCredentialStore(file()).markRemoved(QStringLiteral("other"));
    auto svc = std::make_unique<MemoryCredentialStore>();
    svc->entries.insert(kToken, QStringLiteral("older"));
    svc->entries.insert(QStringLiteral("other"), QStringLiteral("stale"));
    auto store = run(std::move(svc));

    EXPECT_EQ(blockingWait(store->read(kToken)), QStringLiteral("from-file"));
    EXPECT_FALSE(store->usingFile());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(service->entries.value(kToken), QStringLiteral("from-file"));
    EXPECT_FALSE(service->entries.contains(QStringLiteral("other"))) << "a delete the service owed is done";

    blockingWait(store->write(kToken, QStringLiteral("new")));
    EXPECT_EQ(service->entries.value(kToken), QStringLiteral("new"));
    blockingWait(store->remove(kToken));
    EXPECT_TRUE(service->entries.isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(LogCapture::containing(QStringLiteral("credential service")).isEmpty());
}

TEST_F(FallbackCredentialStoreTest, AnyFailureButEntryNotFoundChoosesTheFileForTheWholeRun)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MemoryCredentialStore>()> make;
    };
    const Case cases[] = {
        {"error", [this] { return failing(); }},
        {"no answer", [] {
             auto s = std::make_unique<MemoryCredentialStore>();
             s->neverAnswers = true;
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::lines().clear();
        auto store = run(c.make());
        // The first two operations start together and share the one decision.
        auto firstRead = store->read(kToken);
        auto firstWrite = store->write(kToken, QStringLiteral("secret-token"));
        EXPECT_FALSE(blockingWait(std::move(firstRead)).has_value());
        blockingWait(std::move(firstWrite));
        EXPECT_TRUE(store->usingFile());
        EXPECT_EQ(service->calls, 1) << "the service is asked once, by the probe";

        // Every later operation of the run goes to the file, even after the service would answer.
        service->neverAnswers = false;
        service->failReads = service->failWrites = 0;
        EXPECT_EQ(blockingWait(store->read(kToken)), QStringLiteral("secret-token"));
        blockingWait(store->write(QStringLiteral("other"), QStringLiteral("x")));
        EXPECT_TRUE(service->entries.isEmpty());
        EXPECT_EQ(service->calls, 1);
#ifdef Q_OS_UNIX
        EXPECT_EQ(modeOf(file()), kOwnerOnly);
#endif
        const QStringList warnings = LogCapture::containing(QStringLiteral("credential service"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().contains(file()));
        EXPECT_TRUE(LogCapture::containing(QStringLiteral("secret-token")).isEmpty());

        blockingWait(store->removeAll());
        store.reset();
        QFile::remove(file());
    }
}

TEST_F(FallbackCredentialStoreTest, ASignOutInARunWithoutTheServiceNeverComesBack)
{
    // A run whose service hangs: the old token stays in the service, out of reach.
    auto hanging = std::make_unique<MemoryCredentialStore>();
    hanging->neverAnswers = true;
    auto svc = hanging.get();
    svc->entries.insert(kToken, QStringLiteral("old"));
    auto store = run(std::move(hanging));
    blockingWait(store->write(kToken, QStringLiteral("this-run")));
    QElapsedTimer clock;
    clock.start();
    blockingWait(store->remove(kToken));
    EXPECT_LT(clock.elapsed(), 2000) << "the service gets its bound, not more";
    EXPECT_FALSE(blockingWait(store->read(kToken)).has_value());
    // Nothing of a credential is left in a file: the delete the service owes is only the entry's name.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(store->owedDeletes(), QStringList{kToken});
    QMap<QString, QString> left = svc->entries;
    store.reset();

    // A run that signs in again without the service keeps that delete owed: the old token still goes first.
    auto again = std::make_unique<MemoryCredentialStore>();
    again->neverAnswers = true;
    again->entries = left;
    store = run(std::move(again));
    blockingWait(store->write(kToken, QStringLiteral("third-run")));
    store.reset();

    // The next run's service answers and still holds the old token: the delete it owes is done first.
    auto next = std::make_unique<MemoryCredentialStore>();
    next->entries = left;
    store = run(std::move(next));
    EXPECT_EQ(blockingWait(store->read(kToken)), QStringLiteral("third-run"));
    EXPECT_EQ(service->entries, (QMap<QString, QString>{{kToken, QStringLiteral("third-run")}}));
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(store->owedDeletes().isEmpty());
    blockingWait(store->remove(kToken));
    EXPECT_TRUE(service->entries.isEmpty());
}

TEST_F(FallbackCredentialStoreTest, TheFileIsOwnerOnlyFromItsFirstByteAndReplacedWhole)
{
#ifdef Q_OS_UNIX
    // With no umask to help, a new file would be readable by everyone unless made owner-only first; so would the
    // file the write puts the bytes in before it takes the name (seen as the write starts, among the process's open
    // files).
    std::vector<mode_t> modesWritten;
    StoreDirectory::setWriteFault([&](StoreDirectory::WriteStep step, const QString&) {
        if (step == StoreDirectory::WriteStep::Write)
            modesWritten = openFileModes(dir.filePath(QStringLiteral("data")));
        return 0;
    });
    const auto noFault = qScopeGuard([] { StoreDirectory::setWriteFault({}); });
    const mode_t old = ::umask(0);
    FileCredentialStore store(file());
    blockingWait(store.write(kToken, QStringLiteral("t1")));
    ::umask(old);
    EXPECT_EQ(modeOf(file()), kOwnerOnly);
    EXPECT_EQ(modesWritten, std::vector<mode_t>{0600});

    // A file someone opened up is closed again before the next write.
    QFile::setPermissions(file(), kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    blockingWait(store.write(kToken, QStringLiteral("t2")));
    EXPECT_EQ(modeOf(file()), kOwnerOnly);
#else
    FileCredentialStore store(file());
    blockingWait(store.write(kToken, QStringLiteral("t2")));
#endif
    EXPECT_EQ(fileBytes(), R"({"merka_pos.auth_token":"t2"})");
    EXPECT_EQ(QDir(dir.filePath("data")).entryList(QDir::Files | QDir::Hidden), QStringList{"secure.json"})
        << "no temporary file left behind";

    // A file that is not ours fails the read (the token service then starts clean).
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{");
    f.close();
    EXPECT_THROW(blockingWait(store.read(kToken)), CredentialStoreError);
    blockingWait(store.removeAll());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST(MemoryCredentialStoreDouble, AReadAnsweringLateAfterItsStoreWentFailsWithoutTouchingIt)
{
    auto store = std::make_unique<MemoryCredentialStore>();
    store->entries.insert(QStringLiteral("token"), QStringLiteral("secret"));
    store->readDelayMs = 20;
    auto read = store->read(QStringLiteral("token"));
    store.reset();
    EXPECT_THROW(blockingWait(std::move(read)), CredentialStoreError);
}

} // namespace
