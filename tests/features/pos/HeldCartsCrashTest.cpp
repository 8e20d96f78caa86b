#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "core/utils/Detached.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/pos/PosProvider.h"
#include "support/ChildProcess.h"
#include "support/CounterSaleProviders.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

// A till is killed (SIGKILL, by itself, at the exact moment) right after it told the cashier something about a
// held cart; a till started afterwards must find what it was told. The disk is slow, so that whatever the till
// did not wait for is still on its way when it dies.
namespace held_carts_crash {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void die()
{
    ::raise(SIGKILL);
    std::abort();
}

QCoro::Task<void> ignoreOutcome(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

ProductModel heldProduct(const QString& id, double price)
{
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product ") + id;
    p.salePrice = price;
    return p;
}

// The counter sale of one till on `dir`, offline: a sale goes to the outbox.
struct Till {
    explicit Till(const QString& dir)
        : prefs(dir + QStringLiteral("/prefs.ini")), secure(std::make_unique<MemoryCredentialStore>()), api(prefs, secure),
          registers(api)
    {
        AppProviders::Given given;
        counter.provide(given, api, prefs, dir + QStringLiteral("/offline"));
        counter.connectivity.kinds = {Connectivity::none};
        pos = std::make_unique<PosProvider>(registers, *counter.held, *counter.inventory, *counter.sales, *counter.engine,
                                            counter.connectivity);
    }

    AppPreferences prefs;
    SecureStorageService secure;
    ApiClient api;
    CounterSaleProviders counter;
    CashRegisterRepository registers;
    std::unique_ptr<PosProvider> pos;
};

// Holds a cart, then does what `moment` names with it and dies right after the cashier would be told.
int heldCartTill(const QStringList& args)
{
    Till till(args.value(0));
    const QString moment = args.value(1);
    HeldCartsStore& held = *till.counter.held;
    blockingWait(held.load());
    PosProvider& pos = *till.pos;
    pos.addToCart(heldProduct(QStringLiteral("1"), 12.5));
    pos.setOrderNotes(QStringLiteral("held before the crash"));
    if (!blockingWait(pos.holdCurrentCart()))
        return 2;
    const HeldCart first = held.carts().back();
    say(QStringLiteral("held ") + first.id);
    // From here on every write of the preferences takes a while to reach the disk.
    till.prefs.setBeforeSync([] { QThread::msleep(300); });

    if (moment == u"sold") {
        // As the sheet does: the resume goes on by itself, and the cashier takes payment at once.
        startDetached(ignoreOutcome(pos.resumeHeldCart(first)), "resume");
        pos.setCashTendered(50);
        const std::optional<PosCheckoutResult> sale = blockingWait(pos.checkout(QStringLiteral("$"), std::nullopt));
        if (!sale)
            return 3;
        say(QStringLiteral("sold ") + sale->saleId);
        die();
    }
    if (moment == u"parked") {
        pos.addToCart(heldProduct(QStringLiteral("2"), 4));
        QEventLoop listed;
        QObject::connect(&held, &HeldCartsStore::changed, &listed, [&] {
            for (const HeldCart& cart : held.carts()) {
                if (cart.id != first.id) {
                    say(QStringLiteral("listed ") + cart.id);
                    die();
                }
            }
        });
        startDetached(ignoreOutcome(pos.resumeHeldCart(first)), "resume");
        listed.exec();
    }
    if (moment == u"deleted") {
        if (!blockingWait(pos.deleteHeldCart(first.id)))
            return 4;
        say(QStringLiteral("deleted"));
        die();
    }
    return 5;
}

const bool registered = ChildProcess::add("held-cart-till", heldCartTill);

std::vector<QString> storedIds(const QString& dir)
{
    AppPreferences prefs(dir + QStringLiteral("/prefs.ini"));
    // With the copy of the list the till kept beside its offline store, which the kill may have left a step ahead.
    HeldCartsStore store(prefs, dir + QStringLiteral("/offline"));
    blockingWait(store.load());
    std::vector<QString> ids;
    for (const HeldCart& cart : store.carts())
        ids.push_back(cart.id);
    return ids;
}

bool contains(const std::vector<QString>& ids, const QString& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(HeldCartsCrashTest, WhatTheCashierWasToldOfAHeldCartHoldsAfterAKill)
{
    ASSERT_TRUE(registered);
    struct Moment {
        const char* name;
        const char* told;
    };
    // Right after: a resumed cart's sale was confirmed; the cart a resume parked was listed as held; a
    // delete was confirmed.
    const Moment moments[] = {{"sold", "sold "}, {"parked", "listed "}, {"deleted", "deleted"}};
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        QTemporaryDir dir;
        QProcess till;
        ASSERT_TRUE(ChildProcess::start(till, QStringLiteral("held-cart-till"), {dir.path(), moment.name}));
        const std::optional<QString> held = ChildProcess::waitForLine(till, QStringLiteral("held "));
        const std::optional<QString> told = ChildProcess::waitForLine(till, QString::fromLatin1(moment.told));
        till.waitForFinished(30000);
        ASSERT_TRUE(held && told) << till.readAllStandardError().toStdString();
        ASSERT_EQ(till.exitStatus(), QProcess::CrashExit);
        const QString first = held->section(u' ', 1);

        const std::vector<QString> after = storedIds(dir.path());
        // Sold, or deleted, or resumed for the parked cart to take its place: never held again.
        EXPECT_FALSE(contains(after, first));
        if (moment.name == std::string_view("sold")) {
            AppDatabase db(dir.filePath(QStringLiteral("offline")));
            const std::vector<OutboxSale> waiting = blockingWait(db.pendingOutboxSales());
            ASSERT_EQ(waiting.size(), 1u);
            EXPECT_EQ(waiting[0].id, told->section(u' ', 1));
            EXPECT_TRUE(after.empty());
        }
        if (moment.name == std::string_view("parked")) {
            EXPECT_EQ(after, std::vector<QString>{told->section(u' ', 1)});
        }
    }
}

} // namespace held_carts_crash
