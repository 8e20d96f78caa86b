/*
 * Checks how held carts are parked, saved and restored: HeldCart's JSON form and totals, and
 * HeldCartsStore's reading and writing of a list kept as JSON text in AppPreferences. The store
 * tests stage raw text under the list's key, run load(), then look at carts(), the changed signal,
 * the log and the text written back. Order matters in many of them: changes made before load()
 * wait for the stored list, and unreadable text has to be copied aside before a write replaces it.
 * Restarts are simulated by building a second store, over the same preferences or over a reopened
 * file.
 */
#include "core/storage/AppPreferences.h"
#include "core/utils/BlockingWait.h"
#include "features/pos/HeldCartsStore.h"
#include "support/FakeSession.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests write this key directly to stage stored text, and read it to see exactly what the store
// wrote.
const QString kKey = QStringLiteral("merka_pos.held_carts");

ProductModel product(const QString& id, double price, double taxRate = 0.0)
{
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product ") + id;
    p.salePrice = price;
    p.taxRate = taxRate;
    return p;
}

// Each call builds an equal value, so tests can compare a loaded cart with a fresh call, or change
// only the id to get a distinct second cart.
HeldCart sampleCart()
{
    HeldCart held;
    held.id = QStringLiteral("A1B2C3");
    held.name = QStringLiteral("Cart (Asha)");
    // Keys deliberately out of sorted order: the cart's own order must survive.
    held.cart.emplace_back(QStringLiteral("9"), CartItem{product(QStringLiteral("9"), 10.0, 18.0), 2.5});
    held.cart.emplace_back(QStringLiteral("10"), CartItem{product(QStringLiteral("10"), 4.0), 1.0});
    CustomerModel customer;
    customer.id = QStringLiteral("7");
    customer.name = QStringLiteral("Asha");
    held.customer = customer;
    held.notes = QStringLiteral("no onions");
    held.discount = 5.0;
    held.isPercentDiscount = true;
    // The 250 milliseconds are there to be seen: they must come out as .250 in the written
    // held_at.
    held.heldAt = QDateTime(QDate(2025, 3, 5), QTime(10, 30, 15, 250));
    return held;
}

// Builds the expected text with the same toJson() the cart offers, so comparisons with the stored
// value are exact, down to key order.
QString listText(const std::vector<HeldCart>& carts)
{
    json::Array list;
    for (const HeldCart& c : carts)
        list.push_back(c.toJson());
    return json::writeString(list);
}

class HeldCartsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs with null
        // prefs or store.
        ASSERT_TRUE(dir.isValid());
        prefs = std::make_unique<AppPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        store = std::make_unique<HeldCartsStore>(*prefs);
    }

    // ASSERT_TRUE needs a void function, and a failure leaves only this helper: the calling test
    // is marked failed but carries on.
    void store_(const QString& text) { ASSERT_TRUE(prefs->writeText(kKey, text)); }
    void load() { blockingWait(store->load()); }

    // Members are destroyed in reverse order, so the store goes before the preferences it was
    // built on, and those before the directory holding their file. Keep this order.
    QTemporaryDir dir;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<HeldCartsStore> store;
};

// Covers two ways of having nothing stored: the key is absent at the first load and holds empty
// text at the second. Neither counts as a change or emits the signal.
TEST_F(HeldCartsStoreTest, StartsEmptyAndNothingStoredLeavesItEmptyWithoutNotice)
{
    QSignalSpy changes(store.get(), &HeldCartsStore::changed);
    EXPECT_TRUE(store->carts().empty());
    load();
    store_(QString());
    load();
    EXPECT_TRUE(store->carts().empty());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(HeldCartsStoreTest, LoadsTheStoredCartsInOrderWithTheirLinesCustomerAndSettings)
{
    HeldCart second;
    second.id = QStringLiteral("ZZ9X01");
    second.name = QStringLiteral("Held #ZZ9X01");
    second.heldAt = QDateTime(QDate(2025, 3, 6), QTime(8, 0));
    store_(listText({sampleCart(), second}));
    QSignalSpy changes(store.get(), &HeldCartsStore::changed);

    load();

    ASSERT_EQ(store->carts().size(), 2u);
    EXPECT_EQ(store->carts()[0], sampleCart());
    EXPECT_EQ(store->carts()[1], second);
    // An absent customer is written as null and has to come back as no customer, not as an empty
    // one.
    EXPECT_FALSE(store->carts()[1].customer.has_value());
    // Sorted as text, "10" would come before "9", so finding "9" first shows that the cart's own
    // line order was kept.
    EXPECT_EQ(store->carts()[0].cart[0].first, QStringLiteral("9"));
    // One signal covers the whole load, not one for each cart.
    EXPECT_EQ(changes.count(), 1);
}

// A valid empty list is an answer in its own right and clears the cart already in memory, whereas
// text that cannot be read leaves it there.
TEST_F(HeldCartsStoreTest, AStoredEmptyListReplacesTheList)
{
    store_(listText({sampleCart()}));
    load();
    store_(QStringLiteral("[]"));
    load();
    EXPECT_TRUE(store->carts().empty());
}

TEST_F(HeldCartsStoreTest, UnreadableStoredTextIsLoggedAndLeavesTheListAsItWas)
{
    store_(listText({sampleCart()}));
    load();
    // Created after the good load, so the final count of zero covers the broken texts alone.
    QSignalSpy changes(store.get(), &HeldCartsStore::changed);

    // One bad element or field rejects the whole text: nothing is taken over in part, and a value
    // of the wrong type is not converted.
    const char* broken[] = {
        "not json",
        R"({"id":"A1B2C3"})",                        // an object, not a list
        R"([1])",                                     // an element that is not an object
        R"([{"id":"A","discount":"5"}])",            // a number sent as text
        R"([{"id":"A","cart":[]}])",                  // lines that are not an object
        R"([{"id":"A","cart":{"1":{"product":{"id":"1","sale_price":"10"}}}}])", // a price sent as text
        R"([{"id":"A","customer":"Asha"}])",
        R"([{"id":"A","is_percent_discount":"yes"}])",
        R"([{"id":"A","held_at":12}])",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        store_(QString::fromUtf8(text));
        // A new capture for each text, since exactly one line is expected per load and lines from
        // earlier rounds must not count.
        LogCapture log;
        load();
        ASSERT_EQ(LogCapture::lines().size(), 1);
        EXPECT_TRUE(LogCapture::lines()[0].startsWith(QStringLiteral("HeldCartsStore.load error: "))) << LogCapture::lines()[0].toStdString();
        ASSERT_EQ(store->carts().size(), 1u);
        EXPECT_EQ(store->carts()[0], sampleCart());
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(HeldCartsStoreTest, AbsentFieldsTakeTheirDefaults)
{
    // The default time is the moment of loading, which can't be known exactly, so it is bracketed
    // between two clock readings.
    const QDateTime before = QDateTime::currentDateTime();
    // The first cart has a line without quantity and no held_at; the second has a held_at that is
    // text but no date. Both get the current time, while a held_at of the wrong type, such as 12,
    // makes the whole list unreadable.
    store_(QStringLiteral(R"([{"cart":{"3":{"product":{"id":"3","sale_price":2.0}}}},{"held_at":"not a date"}])"));
    load();
    const QDateTime after = QDateTime::currentDateTime();

    const std::vector<HeldCart> carts = store->carts();
    ASSERT_EQ(carts.size(), 2u);
    const HeldCart& held = carts[0];
    EXPECT_EQ(held.id, QString());
    EXPECT_EQ(held.name, QString());
    EXPECT_EQ(held.notes, QString());
    EXPECT_EQ(held.discount, 0.0);
    EXPECT_FALSE(held.isPercentDiscount);
    EXPECT_FALSE(held.customer.has_value());
    ASSERT_EQ(held.cart.size(), 1u);
    // A line without a quantity counts as one piece, not zero.
    EXPECT_EQ(held.cart[0].second.quantity, 1.0);
    for (const HeldCart& c : carts) {
        EXPECT_GE(c.heldAt, before);
        EXPECT_LE(c.heldAt, after);
    }
    EXPECT_TRUE(carts[1].cart.empty());
}

TEST_F(HeldCartsStoreTest, EveryChangeWritesTheWholeListThatANewStoreReadsBack)
{
    load();
    HeldCart second = sampleCart();
    second.id = QStringLiteral("ZZ9X01");
    EXPECT_TRUE(blockingWait(store->add(sampleCart())));
    EXPECT_TRUE(blockingWait(store->add(second)));
    EXPECT_EQ(prefs->readText(kKey), listText({sampleCart(), second}));
    // Nothing is waited for here, yet the next store reads the key straight away, so the write
    // must be done when remove() returns.
    store->remove(QStringLiteral("A1B2C3"));

    HeldCartsStore restarted(*prefs);
    blockingWait(restarted.load());
    ASSERT_EQ(restarted.carts().size(), 1u);
    EXPECT_EQ(restarted.carts()[0], second);
}

TEST_F(HeldCartsStoreTest, ChangesBeforeTheStoredListArrivesAreLaidOverItAndNothingStoredIsLost)
{
    HeldCart kept = sampleCart();
    HeldCart removed = sampleCart();
    removed.id = QStringLiteral("OLD001");
    store_(listText({kept, removed}));

    HeldCart early = sampleCart();
    early.id = QStringLiteral("NEW001");
    // The task is held, not waited for: add() starts at once but can report success only after
    // load() below has read the stored list and the merged one is written.
    QCoro::Task<bool> parking = store->add(early);
    store->remove(QStringLiteral("OLD001"));
    // Nothing is written over the stored list before it was read.
    EXPECT_EQ(prefs->readText(kKey), listText({kept, removed}));

    load();
    EXPECT_TRUE(blockingWait(std::move(parking)));
    // Stored A1B2C3 and OLD001, with NEW001 added and OLD001 removed meanwhile, give A1B2C3 and
    // then NEW001: stored carts come first, early additions after them.
    const std::vector<HeldCart> expected{kept, early};
    EXPECT_EQ(store->carts(), expected);
    EXPECT_EQ(prefs->readText(kKey), listText(expected));
}

TEST_F(HeldCartsStoreTest, UnreadableStoredTextIsKeptAsideBeforeTheFirstWriteAndAFailedWriteIsLogged)
{
    store_(QStringLiteral("{broken"));
    load();
    EXPECT_TRUE(blockingWait(store->add(sampleCart())));
    // By now the add has replaced the text under the list's own key, so the broken text must
    // survive under this second key.
    EXPECT_EQ(prefs->readText(QString::fromLatin1(HeldCartsStore::unreadableKey)), QStringLiteral("{broken"));
    EXPECT_EQ(prefs->readText(kKey), listText({sampleCart()}));

    prefs->setFailing(true);
    LogCapture log;
    store->remove(QStringLiteral("A1B2C3"));
    EXPECT_TRUE(LogCapture::containing(QStringLiteral("HeldCartsStore.persist error: ")).size() == 1) << LogCapture::lines().join(u'|').toStdString();
    // The removal stands in memory even though writing it failed.
    EXPECT_TRUE(store->carts().empty());
}

// A damaged preferences file costs no held cart that can still be read, and one that cannot is kept aside with the
// file before a hold writes the list again: a malformed line elsewhere leaves the list as it was; the list's own line
// malformed, or a directory where the file was, leaves it in the copy kept aside.
TEST_F(HeldCartsStoreTest, HeldCartsOutliveADamagedPreferencesFile)
{
    HeldCart second = sampleCart();
    second.id = QStringLiteral("ZZ9X01");
    // from is replaced by to in the file's bytes; an empty from selects the directory case
    // instead. listed tells whether both carts should still load afterwards.
    struct Damage {
        const char* what;
        QByteArray from;
        QByteArray to;
        bool listed;
    };
    // Each replacement swaps one byte for another, so the file keeps its size and only its
    // modification time can show that it changed.
    const Damage cases[] = {
        {"another line lost its '='", "merka_pos.locale=", "merka_pos.locale<", true},
        {"the list's line lost its '='", "merka_pos.held_carts=", "merka_pos.held_carts<", false},
        {"a directory took the file's place", {}, {}, false},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("prefs.ini"));
        {
            // The inner scope destroys the store and its preferences before the file is read and
            // damaged as plain bytes.
            AppPreferences before(path);
            // Gives the file a line besides the list's own, which the first case then breaks.
            before.writeText(QStringLiteral("merka_pos.locale"), QStringLiteral("de"));
            HeldCartsStore held(before);
            blockingWait(held.load());
            ASSERT_TRUE(blockingWait(held.add(sampleCart())));
            ASSERT_TRUE(blockingWait(held.add(second)));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // Guards against a replacement that would silently change nothing. The empty from of the
        // directory case passes, since an empty sequence is found in any byte array.
        ASSERT_TRUE(bytes.contains(damage.from));
        // The file has to go first: a directory can't be made at a path that a file occupies.
        ASSERT_TRUE(QFile::remove(path));
        if (damage.from.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes).replace(damage.from, damage.to));
            // As damage found at a start, not within the same tick as the last write: a file of the same size
            // and time is one this process's QSettings holds already, and reads again from what it holds.
            ASSERT_TRUE(file.flush());
            // Set only after the flush, because buffered bytes written later would move the
            // modification time forward again.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            file.close();
        }

        LogCapture log;
        AppPreferences after(path);
        HeldCartsStore held(after);
        blockingWait(held.load());
        const std::vector<HeldCart> both{sampleCart(), second};
        EXPECT_EQ(held.carts(), damage.listed ? both : std::vector<HeldCart>{});
        // The file as it was is kept aside before anything is written, and its carts are in it.
        const QStringList kept = after.keptDamagedFiles();
        ASSERT_EQ(kept.size(), 1);
        // With a directory in the file's place there are no file contents to look through, so only
        // the number of kept copies is checked.
        if (!damage.from.isEmpty()) {
            QFile copy(kept[0]);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_TRUE(copy.readAll().contains("A1B2C3"));
        }

        HeldCart third = sampleCart();
        third.id = QStringLiteral("NEW001");
        EXPECT_TRUE(blockingWait(held.add(third)));
        AppPreferences restarted(path);
        HeldCartsStore reread(restarted);
        blockingWait(reread.load());
        // The new cart joins whatever could be read: A1B2C3, ZZ9X01, NEW001 in the first case,
        // NEW001 alone in the other two.
        std::vector<HeldCart> expected = damage.listed ? both : std::vector<HeldCart>{};
        expected.push_back(third);
        EXPECT_EQ(reread.carts(), expected);
        // Opening the rewritten file again finds no new damage, so no second copy is set aside.
        EXPECT_EQ(restarted.keptDamagedFiles(), kept);
    }
}

// Carts kept until sign-in join the list only for their owner: the one signed in (here before the stored list
// was read, so they come once it is); another owner's stay apart until that owner signs in. Unreadable kept text
// is set aside, and keeping goes on.
TEST_F(HeldCartsStoreTest, KeptCartsComeBackOnlyWhenTheirOwnerSignsIn)
{
    HeldCart stored = sampleCart();
    stored.id = QStringLiteral("OLD001");
    store_(listText({stored}));
    HeldCart mine = sampleCart();
    HeldCart theirs = sampleCart();
    theirs.id = QStringLiteral("ZZ9X01");
    // Broken text is planted first, so the first keepUntilSignIn() has to move it aside before it
    // can write its own.
    prefs->writeText(QString::fromLatin1(HeldCartsStore::signInKey), QStringLiteral("{broken"));
    // The owner key is the session's two ids joined by a slash: "1/7" matches FakeSession("1",
    // "7") below, and "1/8" the other session.
    EXPECT_TRUE(blockingWait(store->keepUntilSignIn(QStringLiteral("1/7"), mine)));
    EXPECT_TRUE(blockingWait(store->keepUntilSignIn(QStringLiteral("1/8"), theirs)));
    EXPECT_EQ(prefs->readText(QString::fromLatin1(HeldCartsStore::signInKey) + QStringLiteral(".unreadable")),
              QStringLiteral("{broken"));

    FakeSession session(QStringLiteral("1"), QStringLiteral("7"));
    store->followSession(session);
    // The owner is signed in already, but their cart waits until the stored list has been read.
    EXPECT_TRUE(store->carts().empty());
    load();
    EXPECT_EQ(store->carts(), (std::vector<HeldCart>{stored, mine}));
    // Waits for the joined list to be written, since the restarted store reads it from the
    // preferences.
    EXPECT_TRUE(blockingWait(store->saved()));

    HeldCartsStore restarted(*prefs);
    blockingWait(restarted.load());
    EXPECT_EQ(restarted.carts(), (std::vector<HeldCart>{stored, mine}));
    // Signing in again brings nothing twice.
    session.signOut();
    session.signIn();
    EXPECT_EQ(store->carts().size(), 2u);

    FakeSession other(QStringLiteral("1"), QStringLiteral("8"));
    // This store has loaded already, so the second owner's cart joins at once, without another
    // load().
    restarted.followSession(other);
    EXPECT_EQ(restarted.carts(), (std::vector<HeldCart>{stored, mine, theirs}));
    // Once the last owner has collected their cart the key is removed altogether, not left holding
    // an empty list.
    EXPECT_FALSE(prefs->readText(QString::fromLatin1(HeldCartsStore::signInKey)).has_value());
}

TEST(HeldCartTest, WritesItsKeysInOrderWithALocalTimeWithoutZone)
{
    const json::Object o = sampleCart().toJson();
    std::vector<std::string> keys;
    for (const auto& entry : o)
        keys.emplace_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "cart", "customer", "notes", "discount",
                                              "is_percent_discount", "held_at"}));
    // The text carries neither an offset nor a trailing Z, so it is read as local time.
    EXPECT_EQ(json::toQString(o.at("held_at").as_string()), QStringLiteral("2025-03-05T10:30:15.250"));
    const json::Object& line = o.at("cart").as_object().at("9").as_object();
    EXPECT_EQ(line.begin()->key(), "product");
    EXPECT_EQ(line.at("quantity").as_double(), 2.5);

    HeldCart bare;
    bare.heldAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    // The key stays in the object with a null value when there is no customer.
    EXPECT_TRUE(bare.toJson().at("customer").is_null());
}

// With one line, 10.0 × 2.5 gives 25.0: neither the 18.0 tax rate nor the discount of 3.0 enters
// the total. The quantity 2.5 counts as 3 items.
TEST(HeldCartTest, TotalIsPriceTimesQuantityAndItemsRoundEachQuantityUp)
{
    HeldCart held;
    held.cart.emplace_back(QStringLiteral("1"), CartItem{product(QStringLiteral("1"), 10.0, 18.0), 2.5});
    held.discount = 3.0;
    EXPECT_DOUBLE_EQ(held.total(2), 25.0);
    EXPECT_EQ(held.itemCount(), 3);

    // The second line adds 1.5 × 2.0 = 3.0 to reach 28.0, and its 2 items bring the count from 3
    // to 5.
    held.cart.emplace_back(QStringLiteral("2"), CartItem{product(QStringLiteral("2"), 1.5), 2.0});
    EXPECT_DOUBLE_EQ(held.total(2), 28.0);
    EXPECT_EQ(held.itemCount(), 5);
}

} // namespace
