/*
 * Follows cash register data from JSON to the state a screen would read: the model's parsing, the
 * provider's loads and writes, and the figures of a demo shift. The provider calls the repository,
 * the repository calls the test server, and run() drives each coroutine to its end before the
 * state is checked. The demo answers by default; a test sets a route to force a particular answer,
 * and a later route for the same path replaces the earlier one. Closing and recording need a
 * current shift, so those tests open one first.
 */
#include "CashRegisterFixture.h"

#include "core/models/CashRegisterModel.h"
#include "features/sales/SalesRepository.h"
#include "support/JsonSamples.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// Relative to the "/api/v1/pos" prefix, which posRoute adds; requestsTo wants the whole path.
const QString kHistory = QStringLiteral("/cash-register/history");

TEST(CashRegisterModelTest, ReadsEachFieldOnlyInItsOwnJsonType)
{
    // Rows that must fail set only the first two members; the rest keep their defaults and are not
    // looked at.
    struct Case {
        const char* json;
        bool fails;
        QString id;
        QString terminal;
        bool open;
        double opening;
        std::optional<double> counted;
        std::optional<double> difference;
        bool hasOpenedAt;
    };
    // Missing fields get defaults: terminal "Main POS", opening balance 0, no counted amount. An
    // id may be a number or a string and ends as text, but a missing or null one is an error.
    // "Open" is not open, as the status is matched with its case. An opened_at that is text but no
    // date gives no time, whereas a number there throws, just as an amount written as text does.
    const Case cases[] = {
        {R"({"id": 7})", false, "7", "Main POS", false, 0, {}, {}, false},
        {R"({"id": "s-1", "terminal_id": "Till 2", "status": "open", "opening_balance": 100,
             "opened_at": "2025-03-05T09:00:00Z", "counted_closing_balance": null, "cash_difference": null,
             "extra": [1]})",
         false, "s-1", "Till 2", true, 100, {}, {}, true},
        {R"({"id": 8, "status": "Open", "counted_closing_balance": 158.5, "cash_difference": -2})", false, "8",
         "Main POS", false, 0, 158.5, -2, false},
        {R"({"id": 9, "opened_at": "yesterday"})", false, "9", "Main POS", false, 0, {}, {}, false},
        {R"({"id": 7, "opening_balance": "100"})", true},
        {R"({"id": 7, "cash_difference": "0"})", true},
        {R"({"id": 7, "terminal_id": 5})", true},
        {R"({"id": 7, "opened_at": 1700000000})", true},
        {R"({"opening_balance": 100})", true},
        {R"({"id": null})", true},
        {R"([{"id": 7}])", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.fails) {
            EXPECT_THROW(CashRegisterModel::fromJson(parsed(c.json)), json::TypeError);
            // There is no model to compare after a throw.
            continue;
        }
        const CashRegisterModel m = CashRegisterModel::fromJson(parsed(c.json));
        EXPECT_EQ(m.id, c.id);
        EXPECT_EQ(m.terminalId, c.terminal);
        EXPECT_EQ(m.isOpen(), c.open);
        EXPECT_EQ(m.openingBalance, c.opening);
        // These compare optionals, so "not counted" and a counted 0 are different results.
        EXPECT_EQ(m.countedClosingBalance, c.counted);
        EXPECT_EQ(m.cashDifference, c.difference);
        EXPECT_EQ(m.openedAt.has_value(), c.hasOpenedAt);
    }
}

class CashRegisterDataTest : public CashRegisterFixture {};

// What the current-shift load makes of the server's answers: no register is no failure, a failure never
// means that no register is open, and an unreadable answer ends the load too.
TEST_F(CashRegisterDataTest, CurrentShiftLoadEndsInTheRightState)
{
    struct Case {
        const char* name;
        ServerReply reply;
        CashRegisterStatus status;
        bool hasShift;
        QString error;
    };
    // The last two rows expect a shift although their answers hold no usable one: it is the shift
    // loaded beforehand, which a failure must not remove. The rows that load without a register
    // must clear it.
    const Case cases[] = {
        {"null register", ServerReply::json(parsed(R"({"success": true, "register": null})")),
         CashRegisterStatus::loaded, false, {}},
        {"no register key", ServerReply::json(parsed(R"({"success": true})")), CashRegisterStatus::loaded, false, {}},
        {"register not an object", ServerReply::json(parsed(R"({"register": [1]})")), CashRegisterStatus::loaded,
         false, {}},
        {"open shift", ServerReply::json(parsed(R"({"register": {"id": 4, "status": "open"}})")),
         CashRegisterStatus::loaded, true, {}},
        {"404", ServerReply::json(parsed(R"({"success": false, "message": "Cash register not found."})"), 404),
         CashRegisterStatus::error, true, "Cash register not found."},
        {"amount as text", ServerReply::json(parsed(R"({"register": {"id": 4, "opening_balance": "100"}})")),
         CashRegisterStatus::error, true, CashRegisterRepository::unreadableAnswerMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new provider for each case, so no status or error carries over from the row before.
        CashRegisterProvider provider(repository());
        // A shift known from before: a failed load must keep it.
        server.posRoute("GET", kCurrentRegisterPath,
                        ServerReply::json(parsed(R"({"register": {"id": 4, "status": "open"}})")));
        run(provider.loadCurrent());
        ASSERT_TRUE(provider.current());

        server.posRoute("GET", kCurrentRegisterPath, c.reply);
        // Created after the first load, so it counts only the signals of the second.
        QSignalSpy changes(&provider, &CashRegisterProvider::changed);
        run(provider.loadCurrent());
        EXPECT_EQ(changes.count(), 2); // loading, then the outcome
        EXPECT_EQ(provider.status(), c.status);
        EXPECT_EQ(provider.current().has_value(), c.hasShift);
        // A provider without an error and a row with an empty text compare as equal.
        EXPECT_EQ(provider.error().value_or(QString()), c.error);
    }
}

TEST_F(CashRegisterDataTest, HistoryLoadKeepsTheServerOrderAndFailsOnUnreadableRows)
{
    CashRegisterProvider provider(repository());
    run(provider.loadHistory());
    ASSERT_EQ(provider.historyStatus(), HistoryStatus::loaded);
    ASSERT_EQ(provider.history().size(), 3u);
    EXPECT_EQ(provider.history()[0].cashDifference, 5.0); // newest first, as the demo orders them
    EXPECT_EQ(provider.history()[2].cashDifference, 0.0);

    // Makes the demo itself answer with a 500, unlike the routes below, which replace its answer.
    // It is switched off again before they are used.
    demo.setRegisterFailure(500);
    run(provider.loadHistory());
    EXPECT_EQ(provider.historyStatus(), HistoryStatus::error);
    EXPECT_EQ(provider.historyError(), QStringLiteral("Server Error"));
    demo.setRegisterFailure(std::nullopt);

    server.posRoute("GET", kHistory, ServerReply::json(parsed(R"({"success": true})")));
    run(provider.loadHistory());
    EXPECT_EQ(provider.historyStatus(), HistoryStatus::loaded);
    // A missing list is an empty history and not a failure, and the three rows of the first load
    // must be gone.
    EXPECT_TRUE(provider.history().empty());

    // One readable row and one that is not an object: the whole load fails and the bad row is not
    // skipped, so a shortened history cannot pass for a full one.
    server.posRoute("GET", kHistory, ServerReply::json(parsed(R"({"registers": [{"id": 1}, "2"]})")));
    run(provider.loadHistory());
    EXPECT_EQ(provider.historyStatus(), HistoryStatus::error);
    EXPECT_EQ(provider.historyError(), CashRegisterRepository::unreadableAnswerMessage);
}

TEST_F(CashRegisterDataTest, WritesSendOnlyTheValuesGiven)
{
    CashRegisterProvider provider(repository());
    // Without a shift nothing is sent.
    EXPECT_EQ(run(provider.closeRegister(10, QString())), std::nullopt);
    // With no shift there is no id to put into the path, so both calls give up before the network;
    // the empty request list below confirms it.
    EXPECT_FALSE(run(provider.recordTransaction(QStringLiteral("cash_in"), QStringLiteral("other"), 5, QString())));
    EXPECT_TRUE(server.requests().empty());

    // Zero is a real opening balance and must be sent, while the empty note must be left out.
    ASSERT_TRUE(run(provider.openRegister(0, QString())));
    ASSERT_TRUE(run(provider.recordTransaction(QStringLiteral("cash_out"), QStringLiteral("sangria"), 10, QString())));
    ASSERT_TRUE(run(provider.recordTransaction(QStringLiteral("cash_in"), QStringLiteral("other"), 2.5,
                                               QStringLiteral("float top-up"))));
    // Copied before closing, because current() is empty afterwards and could not be dereferenced
    // for the paths below.
    const QString id = provider.current()->id;
    const std::optional<CashRegisterModel> closed = run(provider.closeRegister(0, QString()));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(provider.current());
    EXPECT_EQ(closed->status, QStringLiteral("closed"));

    // The bodies are compared byte for byte, so the order of the keys and the "0.0" form of a
    // whole amount are part of what is checked.
    EXPECT_EQ(postsTo(QStringLiteral("/cash-register/open")), QList<QByteArray>{R"({"opening_balance":0.0})"});
    // Two bodies in the order they were sent; only the second has a reason. The outer parentheses
    // keep the comma between them from splitting the macro's arguments.
    EXPECT_EQ(postsTo(QStringLiteral("/cash-register/") + id + QStringLiteral("/transaction")),
              (QList<QByteArray>{R"({"type":"cash_out","category":"sangria","amount":10.0})",
                                 R"({"type":"cash_in","category":"other","amount":2.5,"reason":"float top-up"})"}));
    EXPECT_EQ(postsTo(QStringLiteral("/cash-register/") + id + QStringLiteral("/close")),
              QList<QByteArray>{R"({"counted_closing_balance":0.0})"});

    ASSERT_TRUE(run(provider.openRegister(50, QStringLiteral("morning"))));
    // The first opening is still in the list, so only the last entry belongs to this shift.
    EXPECT_EQ(postsTo(QStringLiteral("/cash-register/open")).last(),
              QByteArray(R"({"opening_balance":50.0,"opening_notes":"morning"})"));
    run(provider.closeRegister(50, QStringLiteral("all good")));
    EXPECT_EQ(server.requests().back().body, QByteArray(R"({"counted_closing_balance":50.0,"notes":"all good"})"));
}

TEST_F(CashRegisterDataTest, FailedOrUnreadableSubmissionsEndWithTheirMessage)
{
    CashRegisterProvider provider(repository());
    ASSERT_TRUE(run(provider.openRegister(100, QString())));
    // The id stays the same through the test, since no close below succeeds.
    const QString close = QStringLiteral("/cash-register/") + provider.current()->id + QStringLiteral("/close");

    // The server refuses: the shift stays current and the server's words are kept.
    server.posRoute("POST", close, ServerReply::json(parsed(R"({"success": false, "message": "Count it again."})"), 422));
    EXPECT_EQ(run(provider.closeRegister(90, QString())), std::nullopt);
    EXPECT_TRUE(provider.current());
    EXPECT_FALSE(provider.isSubmitting());
    EXPECT_EQ(provider.submitError(), QStringLiteral("Count it again."));

    // Answers without the record they promise are failures, not successes.
    server.posRoute("POST", close, ServerReply::json(parsed(R"({"success": true})")));
    // The status code and the success flag are both good here; it is the missing register that
    // makes this a failure.
    EXPECT_EQ(run(provider.closeRegister(90, QString())), std::nullopt);
    EXPECT_EQ(provider.submitError(), CashRegisterRepository::unreadableAnswerMessage);
    // The {id} pattern stands for whichever shift is current.
    server.posRoute("POST", QStringLiteral("/cash-register/{id}/transaction"),
                    ServerReply::json(parsed(R"({"success": true, "transaction": null})")));
    EXPECT_FALSE(run(provider.recordTransaction(QStringLiteral("cash_in"), QStringLiteral("other"), 5, QString())));
    EXPECT_FALSE(provider.isSubmitting());
    EXPECT_EQ(provider.submitError(), CashRegisterRepository::unreadableAnswerMessage);

    // A second shift cannot be opened while one is: the demo says why.
    EXPECT_FALSE(run(provider.openRegister(10, QString())));
    // Both closes above failed, so the first shift is still open on the server and the demo
    // refuses the second.
    EXPECT_EQ(provider.submitError(), QStringLiteral("A cash register is already open for this store."));
}

TEST_F(CashRegisterDataTest, ProviderThatGoesWhileARequestRunsIsLeftAlone)
{
    // The answer is held back for 150 ms, which leaves time to destroy the provider while the
    // request is still running.
    server.posRoute("GET", kCurrentRegisterPath,
                    ServerReply::json(parsed(R"({"register": {"id": 4, "status": "open"}})")).after(150));
    auto provider = std::make_unique<CashRegisterProvider>(repository());
    // A QCoro task starts when it is called, without being awaited, so the load is under way
    // before the provider goes in the next line.
    QCoro::Task<void> load = provider->loadCurrent();
    provider.reset();
    run(std::move(load)); // ends without touching the provider (AddressSanitizer watches)
    // Shows that the request was really sent, and sent once; otherwise the test could pass without
    // any load to interrupt.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos") + kCurrentRegisterPath).size(), 1u);
}

// The demo register counts the cash of the sales pushed while a shift is open, for that shift's figures.
TEST_F(CashRegisterDataTest, DemoShiftCountsOnlyTheCashOfItsSales)
{
    CashRegisterProvider provider(repository());
    ASSERT_TRUE(run(provider.openRegister(100, QString())));
    SalesRepository sales(*api);
    SaleValues cash;
    cash.id = QStringLiteral("0d1f6a6e-3d2b-4f51-9a0e-5b8d3c2a1f01");
    cash.total = 50;
    cash.paymentMethod = QStringLiteral("cash");
    // Copied from the cash sale, then given its own id, total and method, so the two differ in
    // nothing else.
    SaleValues card = cash;
    card.id = QStringLiteral("0d1f6a6e-3d2b-4f51-9a0e-5b8d3c2a1f02");
    card.total = 30;
    card.paymentMethod = QStringLiteral("card");
    run(sales.pushSale(cash));
    run(sales.pushSale(card));

    // Fetched before the close, while current() still has an id.
    const CashRegisterDetail detail = run(repository().fetchDetail(provider.current()->id));
    EXPECT_EQ(CashRegisterDetail::metric(detail.metrics, CashRegisterDetail::totalSalesKey), 80.0);
    // Both sales count towards the total, 50 + 30 = 80, but only the cash one reaches the drawer:
    // 100 at opening + 50 = 150.
    EXPECT_EQ(CashRegisterDetail::metric(detail.metrics, CashRegisterDetail::expectedCashKey), 150.0);
    const std::optional<CashRegisterModel> closed = run(provider.closeRegister(149, QString()));
    ASSERT_TRUE(closed);
    // Counted minus expected: 149 - 150 = -1, so a shortage is negative.
    EXPECT_EQ(closed->cashDifference, -1.0);
}

} // namespace
