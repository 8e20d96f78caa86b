#include "core/storage/AppPreferences.h"
#include "core/storage/GuardedCopy.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/BlockingWait.h"
#include "features/pos/HeldCartsStore.h"
#include "support/FakeSession.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Damage to the preferences file that QSettings does not report (it reads the keys as absent) costs no held cart
// unseen: the carts come back from their copy beside the offline store, and whatever did not read back is kept
// aside where the offline files set aside are shown.
namespace held_carts_damage {

const QString kFirst = QStringLiteral("A1B2C3");
const QString kSecond = QStringLiteral("ZZ9X01");
const QString kLater = QStringLiteral("NEW001");

HeldCart cart(const QString& id)
{
    HeldCart held;
    held.id = id;
    held.name = QStringLiteral("Held #") + id;
    ProductModel p;
    p.id = QStringLiteral("9");
    p.name = QStringLiteral("Masala \"chai\"");
    p.salePrice = 2.5;
    held.cart.emplace_back(QStringLiteral("9"), CartItem{p, 2.0});
    held.notes = QStringLiteral("no sugar");
    held.heldAt = QDateTime(QDate(2025, 3, 5), QTime(10, 30));
    return held;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// As damage found at a start, not within the same tick as the last write: a file of the same size and time is
// one this process's QSettings holds already, and reads again from what it holds.
void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

std::vector<QString> idsOf(const HeldCartsStore& store)
{
    std::vector<QString> ids;
    for (const HeldCart& held : store.carts())
        ids.push_back(held.id);
    return ids;
}

// One till's profile: its preferences file and its offline store's directory.
struct Till {
    QString prefs;
    QString offline;

    // Every file set aside that the sync status shows: damaged copies of the preferences and of the offline files.
    QStringList keptFiles() const
    {
        const QDir home = QFileInfo(prefs).absoluteDir();
        QStringList kept;
        for (const QString& name : home.entryList({QStringLiteral("prefs.damaged-*.ini")}, QDir::Files, QDir::Name))
            kept.append(home.filePath(name));
        return kept + StoreDirectory(offline).keptDamagedFiles();
    }
};

// The preferences as the client writes them, with `fill`'s keys and the two carts held, and the copy of the list.
void holdTwoCarts(const Till& till, const std::function<void(AppPreferences&)>& fill)
{
    AppPreferences prefs(till.prefs);
    fill(prefs);
    HeldCartsStore held(prefs, till.offline);
    blockingWait(held.load());
    ASSERT_TRUE(blockingWait(held.add(cart(kFirst))));
    ASSERT_TRUE(blockingWait(held.add(cart(kSecond))));
}

// A small file: a bootstrap part with JSON in it before the list, a plain value after it.
void smallFile(AppPreferences& prefs)
{
    prefs.writeText(QStringLiteral("merka_pos.bootstrap.config"), QStringLiteral(R"({"currency":"\"$\"","tax":18})"));
    prefs.writeText(QStringLiteral("merka_pos.locale"), QStringLiteral("de"));
}

// Laid out like a signed-in till's: the server address, the bootstrap parts, the cached session, the stores.
void signedInTill(AppPreferences& prefs)
{
    const std::pair<const char*, const char*> keys[] = {
        {"merka_pos.base_url", "http://127.0.0.1:41873"},
        {"merka_pos.bootstrap.config", R"({"business_mode":"retail","currency":{"code":"USD","symbol":"$"},)"
                                       R"("receipt":{"footer":"Thank you, \"come again\""},"tax_inclusive":false})"},
        {"merka_pos.bootstrap.menu", R"([{"key":"pos","label":"Checkout"},{"key":"inventory","label":"Products"}])"},
        {"merka_pos.bootstrap.modules", R"(["pos","inventory","customers","reports"])"},
        {"merka_pos.bootstrap.tenant", R"({"id":1,"name":"Demo Bakery","time_zone":"Europe/Berlin"})"},
        {"merka_pos.bootstrap_company_id", "1"},
        {"merka_pos.dashboard_layout", "kelmo"},
        {"merka_pos.locale", "en"},
        {"merka_pos.session_cache.v1", R"({"user":{"id":"1","name":"Owner","email":"owner@demo.merka"},)"
                                       R"("company":{"id":"1","name":"Demo Bakery"},)"
                                       R"("saved_at":"2025-03-05T10:00:00.000"})"},
        {"merka_pos.stores.1.1", R"([{"id":1,"name":"Main street"}])"},
        {"merka_pos.theme_mode", "system"},
        {"merka_pos.window_bounds", "100.0,50.0,1280.0,800.0"},
    };
    for (const auto& [key, value] : keys)
        prefs.writeText(QString::fromLatin1(key), QString::fromUtf8(value));
}

// What a start on a damaged file made of the carts.
struct Start {
    std::vector<QString> listed;
    QStringList kept;
    QString log;
};

// Starts on the till's files (with the copy of the list, or as a client before it kept one). Where the start found
// damage it then holds one more cart (`hold`), and a start after that must read back every cart listed (and the new
// one), and keep nothing more aside. A start that found none wrote nothing.
Start startHoldAndRestart(const Till& till, bool withCopy, bool hold = true)
{
    Start start;
    {
        LogCapture log;
        AppPreferences prefs(till.prefs);
        HeldCartsStore held(prefs, withCopy ? till.offline : QString());
        blockingWait(held.load());
        start.listed = idsOf(held);
        start.kept = till.keptFiles();
        start.log = LogCapture::lines().join(u'\n');
        if (start.listed == std::vector<QString>{kFirst, kSecond} && start.kept.isEmpty() && start.log.isEmpty())
            return start;
        if (hold)
            EXPECT_TRUE(blockingWait(held.add(cart(kLater))));
    }
    AppPreferences prefs(till.prefs);
    HeldCartsStore held(prefs, withCopy ? till.offline : QString());
    blockingWait(held.load());
    std::vector<QString> expected = start.listed;
    if (hold)
        expected.push_back(kLater);
    EXPECT_EQ(idsOf(held), expected) << "a cart listed was lost at the next write";
    EXPECT_EQ(till.keptFiles(), start.kept) << "kept aside again at the next start";
    return start;
}

// Every cart held is listed, or is in a file kept aside and shown.
void expectNoneLostUnseen(const Start& start, bool withCopy, const std::string& what)
{
    for (const QString& id : {kFirst, kSecond}) {
        if (std::find(start.listed.begin(), start.listed.end(), id) != start.listed.end())
            continue;
        EXPECT_FALSE(withCopy) << what << ": " << id.toStdString() << " not back from its copy\n"
                               << start.log.toStdString();
        bool inKept = false;
        for (const QString& kept : start.kept)
            inKept = inKept || readFile(kept).contains(id.toLatin1());
        EXPECT_TRUE(inKept) << what << ": " << id.toStdString() << " lost unseen\n" << start.log.toStdString();
    }
}

class HeldCartsDamage : public ::testing::Test {
protected:
    // A fresh profile for each case: QSettings takes a file of the same path, size and time as one it read from
    // what it holds.
    Till freshTill()
    {
        const QString home = root.filePath(QString::number(++made));
        EXPECT_TRUE(QDir().mkpath(home));
        return Till{home + QStringLiteral("/prefs.ini"), home + QStringLiteral("/offline")};
    }

    QTemporaryDir root;
    int made = 0;
};

// The kinds of damage QSettings reads without an error, in a file laid out like a signed-in till's.
TEST_F(HeldCartsDamage, DamageQSettingsDoesNotReportCostsNoHeldCartUnseen)
{
    const Till original = freshTill();
    holdTwoCarts(original, signedInTill);
    const QByteArray written = readFile(original.prefs);
    const QByteArray copy = readFile(original.offline + u'/' + QLatin1String(HeldCartsStore::copyFileName));
    ASSERT_TRUE(written.startsWith("[General]\n"));
    const qsizetype listLine = written.indexOf("\nmerka_pos.held_carts=");
    const qsizetype escapedQuote = written.indexOf("\\\"");
    const qsizetype earlierValue = written.indexOf("merka_pos.dashboard_layout=k") + 27;
    ASSERT_TRUE(listLine > 0 && escapedQuote > 0 && escapedQuote < listLine && earlierValue < listLine);

    struct Damage {
        const char* what;
        std::function<void(QByteArray&)> apply;
    };
    const Damage kinds[] = {
        {"the [General] header damaged", [](QByteArray& b) { b[4] = char(b[4] ^ 0x10); }},
        {"the line break before the list joins it to the value before", [&](QByteArray& b) { b[listLine] = '\x0b'; }},
        {"a '\"' in an earlier value folds the rest of the file into it",
         [&](QByteArray& b) { b[earlierValue] = '"'; }},
        {"a backslash of a \\\" in the bootstrap JSON flipped", [&](QByteArray& b) { b[escapedQuote] = '|'; }},
    };
    for (const Damage& damage : kinds) {
        for (const bool withCopy : {true, false}) {
            const std::string what = std::string(damage.what) + (withCopy ? ", with the copy" : ", no copy yet");
            SCOPED_TRACE(what);
            const Till till = freshTill();
            QByteArray damaged = written;
            damage.apply(damaged);
            writeFile(till.prefs, damaged);
            if (withCopy)
                writeFile(till.offline + u'/' + QLatin1String(HeldCartsStore::copyFileName), copy);
            // Damage of this kind: QSettings itself says nothing, and the list is gone from what it reads.
            {
                AppPreferences plain(till.prefs);
                ASSERT_FALSE(plain.readText(QLatin1String(HeldCartsStore::storageKey)).has_value());
                ASSERT_TRUE(plain.keptDamagedFiles().isEmpty());
            }

            const Start start = startHoldAndRestart(till, withCopy);
            expectNoneLostUnseen(start, withCopy, what);
            // The file as it was is kept, once, and shown.
            ASSERT_EQ(start.kept.size(), 1) << start.kept.join(u' ').toStdString();
            EXPECT_EQ(readFile(start.kept[0]), damaged);
            EXPECT_TRUE(start.log.contains(QStringLiteral("HeldCartsStore.load error: "))) << start.log.toStdString();
        }
    }
}

// Every single-bit flip of every byte outside the list's own line of a small file, with the copy of the list: no cart
// held is lost, and none listed is lost at the next write. As on a till whose client kept no copy yet, two flips of
// each byte (the high bit, and another from byte to byte): no cart held is lost unseen.
TEST_F(HeldCartsDamage, NoBitFlippedOutsideTheListCostsAHeldCartUnseen)
{
    const Till original = freshTill();
    holdTwoCarts(original, smallFile);
    const QByteArray written = readFile(original.prefs);
    const QByteArray copy = readFile(original.offline + u'/' + QLatin1String(HeldCartsStore::copyFileName));
    const qsizetype lineStart = written.indexOf("\nmerka_pos.held_carts=") + 1;
    const qsizetype lineEnd = written.indexOf('\n', lineStart);
    ASSERT_GT(lineStart, 0);
    ASSERT_GT(written.size() - lineEnd, 1) << "a line after the list";

    int flips = 0;
    int recovered = 0;
    int keptAside = 0;
    for (qsizetype at = 0; at < written.size(); ++at) {
        if (at >= lineStart && at < lineEnd)
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            for (const bool withCopy : {true, false}) {
                if (!withCopy && bit != 7 && bit != at % 7)
                    continue;
                QByteArray flipped = written;
                flipped[at] = char(flipped[at] ^ (1 << bit));
                const std::string what = "byte " + std::to_string(at) + " bit " + std::to_string(bit)
                    + (withCopy ? ", with the copy:\n" : ", no copy yet:\n") + flipped.toStdString();
                const Till till = freshTill();
                writeFile(till.prefs, flipped);
                if (withCopy)
                    writeFile(till.offline + u'/' + QLatin1String(HeldCartsStore::copyFileName), copy);
                // The list goes down again as the start found it (the table of kinds above holds a cart too).
                const Start start = startHoldAndRestart(till, withCopy, false);
                expectNoneLostUnseen(start, withCopy, what);
                ++flips;
                if (start.log.contains(QStringLiteral("read from their copy")))
                    ++recovered;
                if (start.listed.size() < 2u)
                    ++keptAside;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(recovered, 0);
    EXPECT_GT(keptAside, 0);
    std::printf("%d flips: %d lost the list and its carts came back from the copy; %d without a copy lost carts, "
                "kept aside\n",
                flips, recovered, keptAside);
}

// A list read back is the truth and its copy follows it: a copy a step ahead (the till stopped between writing the
// copy and the preferences) never brings a cart back that the list no longer holds, even when the preferences lose
// the list afterwards. A copy that does not read, when it is needed, is kept aside as well.
TEST_F(HeldCartsDamage, TheCopyFollowsTheListReadBackAndNeverBringsBackACartItNoLongerHolds)
{
    const Till till = freshTill();
    holdTwoCarts(till, smallFile);
    const QString key = QLatin1String(HeldCartsStore::storageKey);
    const QString copyFile = till.offline + u'/' + QLatin1String(HeldCartsStore::copyFileName);
    {
        // The preferences hold the second cart alone; the copy still both.
        AppPreferences prefs(till.prefs);
        const QString both = GuardedCopy::read(copyFile, key).value;
        HeldCartsStore held(prefs, till.offline);
        blockingWait(held.load());
        held.remove(kFirst);
        ASSERT_TRUE(blockingWait(held.saved()));
        GuardedCopy::write(copyFile, key, both);
    }
    {
        AppPreferences prefs(till.prefs);
        HeldCartsStore held(prefs, till.offline);
        blockingWait(held.load());
        EXPECT_EQ(idsOf(held), std::vector<QString>{kSecond});
        ASSERT_TRUE(blockingWait(held.saved()));
        EXPECT_EQ(GuardedCopy::read(copyFile, key).value, prefs.readText(key));
    }
    QByteArray bytes = readFile(till.prefs);
    bytes.replace("[General]", "[Genural]");
    writeFile(till.prefs, bytes);
    {
        AppPreferences prefs(till.prefs);
        HeldCartsStore held(prefs, till.offline);
        blockingWait(held.load());
        EXPECT_EQ(idsOf(held), std::vector<QString>{kSecond});
        ASSERT_TRUE(blockingWait(held.saved()));
    }
    EXPECT_EQ(till.keptFiles().size(), 1);

    // The list lost again, and its copy damaged too: both are kept aside, and shown.
    const Till again = freshTill();
    holdTwoCarts(again, smallFile);
    bytes = readFile(again.prefs);
    bytes.replace("[General]", "[Genural]");
    writeFile(again.prefs, bytes);
    const QString againCopy = again.offline + u'/' + QLatin1String(HeldCartsStore::copyFileName);
    QByteArray damagedCopy = readFile(againCopy);
    damagedCopy.replace(kFirst.toLatin1(), "A1B2C4");
    writeFile(againCopy, damagedCopy);
    const Start start = startHoldAndRestart(again, true);
    EXPECT_EQ(start.listed, std::vector<QString>{});
    ASSERT_EQ(start.kept.size(), 2) << start.kept.join(u' ').toStdString();
    EXPECT_EQ(readFile(start.kept[1]), damagedCopy);
    EXPECT_TRUE(start.log.contains(QStringLiteral("their copy could not be read and was kept as")))
        << start.log.toStdString();
}

// A held cart whose one line is all money: price, tax rate, quantity.
HeldCart moneyCart(const QString& id, double price, double taxRate, double quantity)
{
    HeldCart held;
    held.id = id;
    held.name = QStringLiteral("Held #") + id;
    ProductModel p;
    p.id = QStringLiteral("9");
    p.name = QStringLiteral("Tea");
    p.salePrice = price;
    p.taxRate = taxRate;
    held.cart.emplace_back(QStringLiteral("9"), CartItem{p, quantity});
    held.heldAt = QDateTime(QDate(2025, 3, 5), QTime(10, 30));
    return held;
}

// Where to flip in a cart line of the preferences file, and which bits (a mask): every bit of the price figure, of the
// '=' after the key and of the line break that ends the line; one bit of each byte of the other money figures (tax
// rate, quantity, discount) and of every `stride`-th byte of the line, another from byte to byte.
std::map<qsizetype, int> flipSites(const QByteArray& file, qsizetype start, qsizetype end, qsizetype stride)
{
    std::map<qsizetype, int> sites;
    const auto oneBit = [&](qsizetype at) { sites[at] |= 1 << (sites.size() % 8); };
    for (qsizetype at = start; at <= end; at += stride)
        oneBit(at);
    for (const QByteArray figure : {"sale_price\\\":", "tax_rate\\\":", "quantity\\\":", "discount\\\":"}) {
        for (qsizetype at = file.indexOf(figure, start); at >= 0 && at < end; at = file.indexOf(figure, at + 1)) {
            for (qsizetype digit = at + figure.size(); digit < end && file[digit] != ',' && file[digit] != '}'; ++digit) {
                if (figure.startsWith("sale_price"))
                    sites[digit] = 0xff;
                else
                    oneBit(digit);
            }
        }
    }
    sites[file.indexOf('=', start)] = 0xff;
    sites[end] = 0xff;
    return sites;
}

// Single-bit flips inside the line of the held carts and inside the line of the carts kept until their user signs in
// again: a sample weighted towards their money (see flipSites). One bit
// there may leave a line that still parses, as another price, tax rate or quantity, or a line lost, cut in two or
// folding the lines after it in. With the copies beside the offline store, every cart comes back as it was held, the
// copies stay as they were, and a line that read back otherwise is told (kept aside where the offline files set aside
// are shown). With the copies lost too (every third flip), the lines' own checks still tell each flip that changed or
// lost a cart. The carts kept are seen in what the start leaves in the preferences: whatever it read, it wrote again.
TEST_F(HeldCartsDamage, NoBitFlippedInsideACartLineAltersOrLosesACartUnseen)
{
    const HeldCart held = moneyCart(QStringLiteral("A1B2C3"), 18.5, 5.0, 2.0);
    const HeldCart kept = moneyCart(QStringLiteral("K7K7K7"), 4.25, 18.0, 3.0);
    const Till original = freshTill();
    {
        AppPreferences prefs(original.prefs);
        smallFile(prefs);
        HeldCartsStore store(prefs, original.offline);
        blockingWait(store.load());
        ASSERT_TRUE(blockingWait(store.add(held)));
        ASSERT_TRUE(blockingWait(store.keepUntilSignIn(QStringLiteral("1/7"), kept)));
    }
    const QByteArray written = readFile(original.prefs);
    const QString heldKey = QLatin1String(HeldCartsStore::storageKey);
    const QString keptKey = QLatin1String(HeldCartsStore::signInKey);
    const auto copyIn = [](const Till& till, const char* name) { return till.offline + u'/' + QLatin1String(name); };
    const QByteArray heldCopy = readFile(copyIn(original, HeldCartsStore::copyFileName));
    const QByteArray keptCopy = readFile(copyIn(original, HeldCartsStore::signInCopyFileName));
    QString heldText;
    QString keptText;
    {
        const QSettings plain(original.prefs, QSettings::IniFormat);
        heldText = plain.value(heldKey).toString();
        keptText = plain.value(keptKey).toString();
    }
    ASSERT_TRUE(heldText.contains(held.id) && keptText.contains(kept.id));

    struct Line {
        const char* what;
        std::map<qsizetype, int> sites;
        qsizetype start;
    };
    std::vector<Line> lines;
    for (const auto& [what, key] : {std::pair{"the held carts' line", heldKey}, std::pair{"the kept carts' line", keptKey}}) {
        const qsizetype start = written.indexOf('\n' + key.toLatin1() + '=') + 1;
        ASSERT_GT(start, 0) << written.toStdString();
        lines.push_back({what, flipSites(written, start, written.indexOf('\n', start), 40), start});
    }

    int flips = 0;
    int readOtherwise = 0;
    int changedWithoutCopies = 0;
    for (const Line& line : lines) {
        for (const auto& [at, bits] : line.sites) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((bits & (1 << bit)) == 0)
                    continue;
                const bool withCopies = ++flips % 3 != 0;
                QByteArray flipped = written;
                flipped[at] = char(flipped[at] ^ (1 << bit));
                const std::string what = std::string(line.what) + ", byte " + std::to_string(at - line.start) + " bit "
                    + std::to_string(bit) + (withCopies ? ", with the copies:\n" : ", copies lost:\n")
                    + flipped.toStdString();
                const Till till = freshTill();
                writeFile(till.prefs, flipped);
                if (withCopies) {
                    writeFile(copyIn(till, HeldCartsStore::copyFileName), heldCopy);
                    writeFile(copyIn(till, HeldCartsStore::signInCopyFileName), keptCopy);
                }
                // What the preferences alone give back of the two lines.
                bool otherwise = false;
                {
                    const QSettings plain(till.prefs, QSettings::IniFormat);
                    otherwise = plain.value(heldKey).toString() != heldText || plain.value(keptKey).toString() != keptText;
                }

                const LogCapture capture;
                std::vector<HeldCart> listed;
                std::optional<QString> keptLeft;
                {
                    AppPreferences prefs(till.prefs);
                    HeldCartsStore store(prefs, till.offline);
                    blockingWait(store.load());
                    listed = store.carts();
                    keptLeft = prefs.readText(keptKey);
                }
                const bool told = !till.keptFiles().isEmpty();
                const std::string log = LogCapture::lines().join(u'\n').toStdString();
                readOtherwise += int(otherwise);
                const bool whole = listed == std::vector<HeldCart>{held} && keptLeft == keptText;
                if (withCopies) {
                    EXPECT_TRUE(whole) << what << "a cart came back altered or not at all\n" << log;
                    const GuardedCopy::Contents heldAfter =
                        GuardedCopy::read(copyIn(till, HeldCartsStore::copyFileName), heldKey);
                    const GuardedCopy::Contents keptAfter =
                        GuardedCopy::read(copyIn(till, HeldCartsStore::signInCopyFileName), keptKey);
                    EXPECT_TRUE(heldAfter.state == GuardedCopy::State::Readable && heldAfter.value == heldText)
                        << what << "the held carts' copy was overwritten\n" << log;
                    EXPECT_TRUE(keptAfter.state == GuardedCopy::State::Readable && keptAfter.value == keptText)
                        << what << "the kept carts' copy was overwritten\n" << log;
                } else {
                    changedWithoutCopies += int(!whole);
                    EXPECT_TRUE(told || whole) << what << "a cart altered or lost unseen\n" << log;
                }
                EXPECT_TRUE(told || !otherwise) << what << "damage not told\n" << log;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(readOtherwise, 0);
    std::printf("%d flips: %d read back otherwise from the preferences; without the copies, %d changed or lost a cart, "
                "each told\n",
                flips, readOtherwise, changedWithoutCopies);
}

} // namespace held_carts_damage
