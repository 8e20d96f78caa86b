#include "core/utils/BlockingWait.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/GuardedCopy.h"
#include "core/utils/ServerAddress.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

class AppPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppPreferences prefs{dir.filePath(QStringLiteral("prefs.ini"))};
};

TEST_F(AppPreferencesTest, ServerAddressIsNormalised)
{
    const std::pair<QString, QString> cases[] = {
        {"  https://shop.example/api/v1/pos/  ", "https://shop.example"},
        {"https://shop.example/API/V1", "https://shop.example"},
        {"https://shop.example/api/api", "https://shop.example/api"},
        {"https://h.test/api/api/v1", "https://h.test/api"}, // one suffix goes, never two
        {"https://h.test/api/v1/api/v1/pos", "https://h.test/api/v1"},
        {"https://shop.example//api", "https://shop.example/"},
        {"https://shop.example/base///", "https://shop.example/base"},
    };
    for (const auto& [input, stored] : cases) {
        blockingWait(prefs.saveBaseUrl(input));
        EXPECT_EQ(prefs.readText(AppPreferences::baseUrlKey), stored) << input.toStdString();
        // Requests go to the address as saved: reading does not take a second suffix.
        EXPECT_EQ(blockingWait(prefs.readBaseUrl()), tidyServerAddress(stored)) << input.toStdString();
    }
    // A stored text written elsewhere is tidied on reading.
    prefs.writeText(QString::fromLatin1(AppPreferences::baseUrlKey), QStringLiteral("  https://shop.example/// "));
    EXPECT_EQ(blockingWait(prefs.readBaseUrl()), QStringLiteral("https://shop.example"));
}

TEST_F(AppPreferencesTest, DefaultsWhenNothingIsStoredOrTheStoreFails)
{
    EXPECT_EQ(blockingWait(prefs.readBaseUrl()), AppPreferences::platformServerAddress());
    EXPECT_EQ(blockingWait(prefs.readLocale()), "en");
    EXPECT_FALSE(blockingWait(prefs.readNavDockPosition()).has_value());

    blockingWait(prefs.saveLocale("de"));
    prefs.setFailing(true);
    EXPECT_EQ(blockingWait(prefs.readLocale()), "en");
    blockingWait(prefs.saveLocale("fr")); // logged, not thrown
    prefs.setFailing(false);
    EXPECT_EQ(blockingWait(prefs.readLocale()), "de");
}

TEST_F(AppPreferencesTest, WindowBoundsReadAndWrite)
{
    const std::pair<QString, std::optional<QRectF>> cases[] = {
        {"10,20,1280,800", QRectF(10, 20, 1280, 800)},
        {"10,20,399,800", std::nullopt},
        {"10,20,1280,299", std::nullopt},
        {"10,20,1280", std::nullopt},
        {"10,x,1280,800", std::nullopt},
    };
    for (const auto& [text, rect] : cases) {
        prefs.writeText(AppPreferences::windowBoundsKey, text);
        EXPECT_EQ(blockingWait(prefs.readWindowBounds()), rect) << text.toStdString();
    }
    const QRectF r = *blockingWait([&]() -> QCoro::Task<std::optional<QRectF>> {
        prefs.writeText(AppPreferences::windowBoundsKey, "10,20,1280,800");
        co_return co_await prefs.readWindowBounds();
    }());
    EXPECT_EQ(r.right(), 1290);
    EXPECT_EQ(r.bottom(), 820);

    blockingWait(prefs.saveWindowBounds(QRectF(QPointF(100, 50), QPointF(1380, 850))));
    EXPECT_EQ(prefs.readText(AppPreferences::windowBoundsKey), "100.0,50.0,1280.0,800.0");
}

// A bootstrap answer stores many parts: they go to the disk once, when the outermost scope ends, and are read
// back at once meanwhile.
TEST_F(AppPreferencesTest, WritesMadeTogetherGoToTheDiskWhenTheLastScopeEnds)
{
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    const auto onDisk = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    {
        AppPreferences::WritesTogether outer(prefs);
        EXPECT_TRUE(prefs.writeText(QStringLiteral("a"), QStringLiteral("first")));
        {
            AppPreferences::WritesTogether inner(prefs);
            EXPECT_TRUE(prefs.writeText(QStringLiteral("b"), QStringLiteral("second")));
        }
        EXPECT_EQ(prefs.readText(QStringLiteral("b")), QStringLiteral("second"));
        EXPECT_FALSE(onDisk().contains(QStringLiteral("second")));
    }
    prefs.flush();
    EXPECT_TRUE(onDisk().contains(QStringLiteral("a=first")));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("b=second")));

    EXPECT_TRUE(prefs.writeText(QStringLiteral("c"), QStringLiteral("third")));
    prefs.flush();
    EXPECT_TRUE(onDisk().contains(QStringLiteral("c=third")));
}

// Texts read back as written, from memory and from the file, in the order they were written; a second wrapper
// on the file sees what a living one wrote; the wrapper's end puts everything on disk.
TEST_F(AppPreferencesTest, EveryWriteReadsBackInOrderFromTheFile)
{
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    const std::pair<QString, QString> texts[] = {
        {"flag", "true"},
        {"count", "12"},
        {"price", "3.50"},
        {"json", R"({"a": [1, 2], "b": "x,y", "c": "q\"t"})"},
        {"bounds", "100.0,50.0,1280.0,800.0"},
        {"blank", ""},
        {"padded", "  both ends  "},
        {"lines", "a\nb\\c;d=e#f"},
        {"marked", "@Variant(x)"},
    };
    auto first = std::make_unique<AppPreferences>(path);
    for (const auto& [key, text] : texts)
        first->writeText(key, text);
    first->writeText(QStringLiteral("held"), QStringLiteral("one"));
    first->remove(QStringLiteral("held"));
    first->writeText(QStringLiteral("held"), QStringLiteral("two"));
    first->writeText(QStringLiteral("gone"), QStringLiteral("x"));
    first->remove(QStringLiteral("gone"));
    for (const auto& [key, text] : texts)
        EXPECT_EQ(first->readText(key), text) << key.toStdString();

    AppPreferences beside(path); // made while the first still has writes on their way
    EXPECT_EQ(beside.readText(QStringLiteral("held")), QStringLiteral("two"));
    EXPECT_FALSE(beside.contains(QStringLiteral("gone")));

    for (int i = 0; i < 200; ++i)
        first->writeText(QStringLiteral("turn"), QString::number(i));
    first.reset();
    AppPreferences later(path);
    for (const auto& [key, text] : texts)
        EXPECT_EQ(later.readText(key), text) << key.toStdString();
    EXPECT_EQ(later.readText(QStringLiteral("held")), QStringLiteral("two"));
    EXPECT_FALSE(later.contains(QStringLiteral("gone")));
    EXPECT_EQ(later.readText(QStringLiteral("turn")), QStringLiteral("199"));
}

// The window's thread never waits for the disk: with the writer held inside its sync, writes still return and
// read back, and those made meanwhile go down together in the next sync.
TEST_F(AppPreferencesTest, TheDiskIsWrittenOnAnotherThreadWithWaitingWritesTogether)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    int syncs = 0;
    QThread* syncThread = nullptr;
    prefs.setBeforeSync([&] {
        std::unique_lock lock(mutex);
        ++syncs;
        syncThread = QThread::currentThread();
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });

    EXPECT_TRUE(prefs.writeText(QStringLiteral("k"), QStringLiteral("0")));
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered; });
    }
    for (int i = 1; i <= 50; ++i)
        EXPECT_TRUE(prefs.writeText(QStringLiteral("k"), QString::number(i)));
    EXPECT_TRUE(prefs.remove(QStringLiteral("other")));
    EXPECT_EQ(prefs.readText(QStringLiteral("k")), QStringLiteral("50"));
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    prefs.flush();

    const std::lock_guard lock(mutex);
    EXPECT_EQ(syncs, 2);
    EXPECT_NE(syncThread, nullptr);
    EXPECT_NE(syncThread, QThread::currentThread());
    EXPECT_EQ(QSettings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat).value("k").toString(),
              QStringLiteral("50"));
}

// What the user is told is kept waits for the disk, not the window: written() completes once the sync that holds
// the writes so far is done, and the event loop turns meanwhile. A disk that refuses the file gives false.
TEST_F(AppPreferencesTest, WrittenCompletesOnceTheWritesAreOnDiskWhileTheLoopTurns)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    prefs.setBeforeSync([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return released; });
    });
    const QString file = dir.filePath(QStringLiteral("prefs.ini"));
    ASSERT_TRUE(prefs.writeText(QStringLiteral("held"), QStringLiteral("cart")));
    std::optional<bool> outcome;
    const auto wait = [&]() -> QCoro::Task<void> { outcome = co_await prefs.written(); };
    QCoro::Task<void> waiting = wait();
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(1);
    // The loop turns while the sync waits, however few turns a loaded machine gives it in a given time.
    EXPECT_TRUE(eventually([&] { return turns >= 5; }));
    EXPECT_FALSE(outcome.has_value());
    // The file itself: a QSettings of this process would see the writer's values before they are synced.
    const auto onDisk = [&] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    EXPECT_FALSE(onDisk().contains("held=cart"));
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(eventually([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_TRUE(onDisk().contains("held=cart"));
    // Nothing on its way: at once.
    EXPECT_TRUE(blockingWait(prefs.written()));

    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LogCapture log;
    AppPreferences broken(dir.filePath(QStringLiteral("not-a-folder/prefs.ini")));
    ASSERT_TRUE(broken.writeText(QStringLiteral("held"), QStringLiteral("cart")));
    EXPECT_FALSE(blockingWait(broken.written()));
    prefs.setFailing(true);
    EXPECT_FALSE(blockingWait(prefs.written()));
}

// A disk that refuses the file: the writes still read back, the failure is logged under the write's name, and
// the wrapper goes without a crash.
TEST_F(AppPreferencesTest, AFailedDiskWriteIsLoggedUnderItsMethod)
{
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LogCapture log;
    {
        AppPreferences broken(dir.filePath(QStringLiteral("not-a-folder/prefs.ini")));
        blockingWait(broken.saveLocale(QStringLiteral("de")));
        EXPECT_EQ(blockingWait(broken.readLocale()), QStringLiteral("de"));
        broken.flush();
        EXPECT_EQ(LogCapture::containing(QStringLiteral("AppPreferences.saveLocale error: the preferences store could "
                                                        "not be accessed"))
                      .size(),
                  1);
        EXPECT_TRUE(broken.remove(QStringLiteral("x"), "forget"));
    }
    EXPECT_EQ(LogCapture::containing(QStringLiteral("AppPreferences.forget error:")).size(), 1);
}

// A file that cannot be read whole is kept beside itself before anything writes it, and what of it reads stays
// readable: a malformed line costs that line only (QSettings skips it and reads the others); something in the
// file's place that cannot be read at all goes aside whole, and a fresh file starts. Writes reach the disk
// afterwards, and the next start finds nothing more to keep.
TEST_F(AppPreferencesTest, AFileThatCannotBeReadWholeIsKeptAsideAndWhatReadsStays)
{
    enum class Kind { text, folder, link };
    struct Damage {
        const char* what;
        Kind kind;
        QByteArray content;
        std::vector<std::pair<QString, QString>> readable;
    };
    const Damage cases[] = {
        {"a line that lost its '='", Kind::text,
         "[General]\nmerka_pos.locale=de\nmerka_pos.nav_dock_position<left\nmerka_pos.held=two\n",
         {{"merka_pos.locale", "de"}, {"merka_pos.held", "two"}}},
        {"a section left open", Kind::text, "[General\nmerka_pos.locale=de\n", {{"merka_pos.locale", "de"}}},
        {"a line that is no key", Kind::text, "merka_pos.locale=de\nstray\n", {{"merka_pos.locale", "de"}}},
        {"something, but no key", Kind::text, "[General]\n", {}},
        {"a directory", Kind::folder, {}, {}},
        {"a link to nothing", Kind::link, {}, {}},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("prefs.ini"));
        if (damage.kind == Kind::text) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damage.content);
        } else if (damage.kind == Kind::folder) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            ASSERT_TRUE(QFile::link(here.filePath(QStringLiteral("gone.ini")), path));
        }
        {
            const LogCapture log;
            AppPreferences store(path);
            for (const auto& [key, value] : damage.readable)
                EXPECT_EQ(store.readText(key), value) << key.toStdString();
            EXPECT_EQ(blockingWait(store.readBaseUrl()), AppPreferences::platformServerAddress());
            const QStringList kept = store.keptDamagedFiles();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(QRegularExpression(QStringLiteral("/prefs\\.damaged-\\d{8}-\\d{6}\\.ini$")).match(kept[0]).hasMatch())
                << kept[0].toStdString();
            if (damage.kind == Kind::text) {
                QFile copy(kept[0]);
                ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
                EXPECT_EQ(copy.readAll(), damage.content);
            }
            EXPECT_EQ(QFileInfo(kept[0]).isDir(), damage.kind == Kind::folder);
            EXPECT_EQ(QFileInfo(kept[0]).isSymLink(), damage.kind == Kind::link);
            EXPECT_EQ(LogCapture::containing(QStringLiteral("AppPreferences.load error: ")).size(), 1);
            EXPECT_TRUE(store.writeText(QStringLiteral("merka_pos.after"), QStringLiteral("1")));
            EXPECT_TRUE(blockingWait(store.written()));
        }
        AppPreferences again(path);
        EXPECT_EQ(again.keptDamagedFiles().size(), 1);
        EXPECT_EQ(again.readText(QStringLiteral("merka_pos.after")), QStringLiteral("1"));
        for (const auto& [key, value] : damage.readable)
            EXPECT_EQ(again.readText(key), value) << key.toStdString();
    }
}

// Each sync is told as it went: a write the disk refused says so, and the next one, which the disk took, says
// that (with the refused key on disk too), however many were refused before.
TEST_F(AppPreferencesTest, EachWriteTellsHowItsOwnSyncWent)
{
    const QString folder = dir.filePath(QStringLiteral("profile"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/prefs.ini");
    AppPreferences store(path);
    store.writeText(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_TRUE(blockingWait(store.written()));

    // The folder turns into a file: nothing can be written there.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const LogCapture log;
    for (const char* key : {"b", "c"}) {
        store.writeText(QString::fromLatin1(key), QStringLiteral("2"));
        EXPECT_FALSE(blockingWait(store.written())) << key;
    }
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    store.writeText(QStringLiteral("d"), QStringLiteral("3"));
    EXPECT_TRUE(blockingWait(store.written()));
    store.writeText(QStringLiteral("e"), QStringLiteral("4"));
    EXPECT_TRUE(blockingWait(store.written()));

    const QSettings onDisk(path, QSettings::IniFormat);
    for (const char* key : {"a", "b", "c", "d", "e"})
        EXPECT_TRUE(onDisk.contains(QString::fromLatin1(key))) << key;
}

// Nothing thrown while the writer puts a batch down may leave its thread, which would end the program: the batch
// counts as refused, is logged, and goes down with the next write.
TEST_F(AppPreferencesTest, ASyncThatThrowsIsRefusedLoggedAndPutDownWithTheNextWrite)
{
    std::atomic<bool> throwOnce{true};
    prefs.setBeforeSync([&] {
        if (throwOnce.exchange(false))
            throw std::runtime_error("no memory left");
    });
    const LogCapture log;
    prefs.writeText(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_FALSE(blockingWait(prefs.written()));
    EXPECT_EQ(LogCapture::containing(QStringLiteral("error: no memory left")).size(), 1);
    prefs.writeText(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_TRUE(blockingWait(prefs.written()));
    const QSettings onDisk(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("a")).toString(), QStringLiteral("1"));
    EXPECT_EQ(onDisk.value(QStringLiteral("b")).toString(), QStringLiteral("2"));
}

// The file damaged by someone else while the client runs: the next write keeps a copy before it drops the bad line,
// and tells that it wrote.
TEST_F(AppPreferencesTest, AFileDamagedWhileItIsUsedIsKeptBeforeTheNextWrite)
{
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    prefs.writeText(QStringLiteral("merka_pos.locale"), QStringLiteral("de"));
    prefs.flush();
    const QByteArray damaged = "[General]\nmerka_pos.locale=fr\nmerka_pos.x<1\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const LogCapture log;
    prefs.writeText(QStringLiteral("merka_pos.more"), QStringLiteral("1"));
    EXPECT_TRUE(blockingWait(prefs.written()));
    const QStringList kept = prefs.keptDamagedFiles();
    ASSERT_EQ(kept.size(), 1);
    QFile copy(kept[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    AppPreferences again(path);
    EXPECT_EQ(again.readText(QStringLiteral("merka_pos.locale")), QStringLiteral("fr"));
    EXPECT_EQ(again.readText(QStringLiteral("merka_pos.more")), QStringLiteral("1"));
    EXPECT_EQ(again.keptDamagedFiles().size(), 1);
}

// A key kept in a copy: every write puts the copy down before the file, the copy reads back only for its own key
// and whole, a copy that cannot be replaced goes rather than stay behind the key, and it goes with the key.
TEST_F(AppPreferencesTest, ACopyKeptOfAKeyIsNeverBehindIt)
{
    const QString key = QStringLiteral("merka_pos.list");
    const QString copy = dir.filePath(QStringLiteral("copies/list.json"));
    prefs.keepCopyOf(key, copy);
    // What a write cut short by the end of the process left beside the copy goes once no write can still need it.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("copies"))));
    for (const char* left : {".Ab12Cd", ".Zz99Yy"}) {
        QFile file(copy + QLatin1String(left));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (left == std::string_view(".Ab12Cd"))
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    QStringList copyAtSync;
    prefs.setBeforeSync([&] { copyAtSync << GuardedCopy::read(copy, key).value; });
    {
        const AppPreferences::WritesTogether together(prefs);
        prefs.writeText(key, QStringLiteral("[1]"));
        prefs.writeText(QStringLiteral("merka_pos.other"), QStringLiteral("x"));
        prefs.writeText(key, QStringLiteral("[1,2]"));
    }
    ASSERT_TRUE(blockingWait(prefs.written()));
    EXPECT_EQ(copyAtSync, QStringList{QStringLiteral("[1,2]")});
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".Ab12Cd")));
    EXPECT_TRUE(QFile::exists(copy + QStringLiteral(".Zz99Yy")));
    prefs.setBeforeSync({});
    EXPECT_EQ(GuardedCopy::read(copy, key).state, GuardedCopy::State::Readable);
    EXPECT_EQ(GuardedCopy::read(copy, QStringLiteral("merka_pos.other")).state, GuardedCopy::State::Damaged);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(bytes.contains("[1,2]"));
    {
        QFile flipped(copy + QStringLiteral(".flipped"));
        ASSERT_TRUE(flipped.open(QIODevice::WriteOnly));
        flipped.write(QByteArray(bytes).replace("[1,2]", "[1,3]"));
    }
    EXPECT_EQ(GuardedCopy::read(copy + QStringLiteral(".flipped"), key).state, GuardedCopy::State::Damaged);

    // A name the file system takes, but whose temporary file beside it is too long a name: the copy there cannot
    // be replaced, and goes.
    const QString stuck = dir.filePath(QString(250, u'c'));
    ASSERT_TRUE(QFile::copy(copy, stuck));
    AppPreferences other(dir.filePath(QStringLiteral("other.ini")));
    other.keepCopyOf(key, stuck);
    const LogCapture log;
    other.writeText(key, QStringLiteral("[2]"));
    EXPECT_TRUE(blockingWait(other.written()));
    EXPECT_EQ(GuardedCopy::read(stuck, key).state, GuardedCopy::State::Missing);
    EXPECT_EQ(LogCapture::containing(QStringLiteral("AppPreferences.writeText error: the copy of merka_pos.list could "
                                                    "not be written"))
                  .size(),
              1)
        << LogCapture::lines().join(u'|').toStdString();

    prefs.remove(key);
    ASSERT_TRUE(blockingWait(prefs.written()));
    EXPECT_EQ(GuardedCopy::read(copy, key).state, GuardedCopy::State::Missing);
}

// Another holder of the file (the credential store keeps its owed deletes there) and the writer keep each
// other's keys.
TEST_F(AppPreferencesTest, AnotherHolderOfTheFileKeepsItsKeys)
{
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    QSettings other(path, QSettings::IniFormat);
    prefs.writeText(QStringLiteral("mine"), QStringLiteral("1"));
    other.setValue(QStringLiteral("theirs"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    other.sync();
    prefs.writeText(QStringLiteral("mine"), QStringLiteral("2"));
    prefs.flush();
    other.remove(QStringLiteral("theirs"));
    other.setValue(QStringLiteral("also"), QStringLiteral("x"));
    other.sync();
    prefs.writeText(QStringLiteral("more"), QStringLiteral("3"));
    prefs.flush();

    const QSettings fresh(path, QSettings::IniFormat);
    EXPECT_EQ(fresh.value("mine").toString(), QStringLiteral("2"));
    EXPECT_EQ(fresh.value("more").toString(), QStringLiteral("3"));
    EXPECT_EQ(fresh.value("also").toString(), QStringLiteral("x"));
    EXPECT_FALSE(fresh.contains(QStringLiteral("theirs")));
}
