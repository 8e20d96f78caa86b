/*
 * Tests the open, cash movement and close dialogs by themselves, each in a sheet host over a bare
 * window, with a real provider talking to the fixture's test server. A test presents a dialog,
 * types into it and submits, then looks at the host for the outcome, at the recorded requests for
 * what was sent and at the message bar for refusals. Movements and closes need an open shift in
 * the provider, and a successful close ends it, so the order of cases in the tables matters.
 * Amounts are compared and sent in whole cents.
 */
#include "CashRegisterFixture.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/cash_register/CashAmounts.h"
#include "features/cash_register/RegisterHistoryRow.h"
#include "features/cash_register/screens/CashMovementSheet.h"
#include "features/cash_register/screens/CloseRegisterSheet.h"
#include "features/cash_register/screens/OpenRegisterSheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// Holds one dialog at a time: presenting another replaces the host. The dialogs work on the
// provider they are given, so it has to outlive the host.
class CashRegisterSheetsTest : public CashRegisterFixture {
protected:
    void SetUp() override
    {
        CashRegisterFixture::SetUp();
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        provider = std::make_unique<CashRegisterProvider>(repository());
    }

    // The host goes first because its dialog refers to the provider.
    void TearDown() override
    {
        host.reset();
        provider.reset();
    }

    // Opens the shift through the provider, without a dialog, with a float of 100 and no note.
    // Afterwards provider->current() has the id the tests build their request paths from.
    void openShift() { ASSERT_TRUE(run(provider->openRegister(100, QString()))); }

    // Opens the sheet `make` builds the way screens do, and gives it.
    template <typename Sheet>
    Sheet* present(std::function<Sheet*(QWidget*)> make)
    {
        // The sheet is handed out through the captured variable, as openAdaptiveSheet returns the
        // host. Callers name the Sheet type themselves, because it can't be deduced from a lambda
        // passed as a std::function.
        Sheet* sheet = nullptr;
        host = openAdaptiveSheet(&window, [&](QWidget* frame) { return sheet = make(frame); });
        return sheet;
    }

    // Clearing first drops any prefilled amount. With an empty text no key is sent and the
    // clearing alone is the edit, which is how the "cleared" case below gets its empty field.
    static void type(QWidget* sheet, const char* field, const QString& text)
    {
        auto* edit = sheet->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // For the close dialog, which has this line; the label is used without a null check.
    static QString differenceLine(QWidget* sheet)
    {
        return sheet->findChild<QLabel*>(QStringLiteral("registerDifference"))->text();
    }

    // Sends a real mouse click, so a disabled button ignores it as it would a cashier's.
    static void submit(QWidget* sheet)
    {
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("registerSheetSubmit")), Qt::LeftButton);
    }

    // Declared before the provider and the host, and so destroyed after them: the sheets are
    // opened over this window.
    QWidget window;
    std::unique_ptr<CashRegisterProvider> provider;
    std::unique_ptr<AdaptiveSheetHost> host;
};

// The rules of the three dialogs in one table: what the counted field's line says while typing, what a
// submission refuses, and the exact body of one that goes out.
TEST_F(CashRegisterSheetsTest, DialogRulesFromTypedAmounts)
{
    openShift();
    // Kept from the start, since the last case closes the shift and the provider's current one
    // can't be asked for its id after that.
    const QString id = provider->current()->id;
    const QString closePath = QStringLiteral("/cash-register/") + id + QStringLiteral("/close");
    const QString movePath = QStringLiteral("/cash-register/") + id + QStringLiteral("/transaction");
    const CurrencyFormatter money(QStringLiteral("$"));

    enum class Kind { close, cashIn, cashOut, open };
    // A case with a body must be accepted and close the dialog. One without must send nothing and
    // leave the dialog open, whether it was submitted and refused or just typed into.
    struct Case {
        const char* name;
        Kind kind;
        const char* field;
        QString text;
        QString line;     // the close dialog's live line; empty: not looked at
        bool send;
        QString snack;    // after submitting; empty: none expected
        QByteArray body;  // the request sent; empty: none
    };
    // The close cases count against 150: 160.5 - 150 is over by 10.50, and 150.0005 is off by
    // 0.0005, less than half a cent, so it matches. Zero is a valid count but not a valid
    // movement. The valid close stays last because it ends the shift the other cases work on.
    const Case cases[] = {
        {"over", Kind::close, "registerCountedField", "160.5", "Over by $10.50", false, {}, {}},
        {"short", Kind::close, "registerCountedField", "140", "Short by $10.00", false, {}, {}},
        // An amount the close refuses is never said to match: the line says what the close would.
        {"cleared", Kind::close, "registerCountedField", "", "Enter a valid counted amount.", false, {}, {}},
        {"less than half a cent off", Kind::close, "registerCountedField", "150.0005", "Matches expected cash.",
         false, {}, {}},
        {"comma decimals", Kind::close, "registerCountedField", "12,50", "Enter a valid counted amount.", true,
         "Enter a valid counted amount.", {}},
        {"negative count", Kind::close, "registerCountedField", "-1", "Enter a valid counted amount.", true,
         "Enter a valid counted amount.", {}},
        {"zero movement", Kind::cashOut, "registerAmountField", "0", {}, true, "Enter a valid amount.", {}},
        {"negative float", Kind::open, "registerFloatField", "-5", {}, true, "Enter a valid opening balance.", {}},
        {"blanks around a movement", Kind::cashIn, "registerAmountField", " 12.50 ", {}, true, {},
         R"({"type":"cash_in","category":"suprimento","amount":12.5})"},
        {"valid close", Kind::close, "registerCountedField", "0", "Short by $150.00", true, {},
         R"({"counted_closing_balance":0.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below look at all recorded requests, so each case starts with none.
        server.clearRequests();
        QWidget* sheet = nullptr;
        switch (c.kind) {
        case Kind::close:
            // The expected 150 is given here by the test and isn't derived from the shift, whose
            // float is 100.
            sheet = present<CloseRegisterSheet>(
                [&](QWidget* f) { return new CloseRegisterSheet(*provider, 150, money, f); });
            break;
        case Kind::cashIn:
        case Kind::cashOut: {
            const QString type = c.kind == Kind::cashIn ? QStringLiteral("cash_in") : QStringLiteral("cash_out");
            sheet = present<CashMovementSheet>([&](QWidget* f) { return new CashMovementSheet(*provider, type, f); });
            break;
        }
        case Kind::open:
            sheet = present<OpenRegisterSheet>([&](QWidget* f) { return new OpenRegisterSheet(*provider, f); });
            break;
        }
        ASSERT_NE(sheet, nullptr);
        // Becomes null when the dialog is deleted, which the refusal branch uses to see that it is
        // still there.
        QPointer<QWidget> alive(sheet);
        type(sheet, c.field, c.text);
        if (!c.line.isEmpty())
            EXPECT_EQ(differenceLine(sheet), c.line);
        if (c.send)
            submit(sheet);
        if (!c.body.isEmpty()) {
            // An accepted submission closes the host with the result true. Exactly one request may
            // have gone out, and it is the one whose path and body are compared.
            ASSERT_TRUE(eventually([&] { return host->isClosed(); }));
            EXPECT_EQ(host->result(), QVariant(true));
            ASSERT_EQ(server.requests().size(), 1u);
            EXPECT_EQ(server.requests()[0].path, QStringLiteral("/api/v1/pos") + (c.kind == Kind::close ? closePath : movePath));
            EXPECT_EQ(server.requests()[0].body, c.body);
        } else {
            EXPECT_EQ(visibleSnack(), c.snack);
            // Gives a request sent by mistake time to reach the server; checking at once could
            // miss it.
            QTest::qWait(50);
            EXPECT_TRUE(server.requests().empty());
            EXPECT_TRUE(alive) << "the dialog stays open with what was typed";
            // Closes the refused dialog with an empty result before the next case presents its
            // own.
            host->finish({});
        }
    }
}

// What the cashier types is what is sent, in whole cents (halves up): each dialog opens with the keyboard in its
// amount, the prefilled amount selected, so the typed amount replaces it and Enter sends it (the keys go to the
// dialog's window, as the keyboard's do).
TEST_F(CashRegisterSheetsTest, TypedAmountsAndEnterSendWhatWasTyped)
{
    const CurrencyFormatter money(QStringLiteral("$"));
    enum class Kind { open, cashIn, close };
    struct Case {
        Kind kind;
        const char* typed;
        const char* path; // under the register; empty: the open call
        QByteArray body;
    };
    // The cases run as two shifts, each opened, moved and closed, so no shift is opened
    // beforehand. The second one has fractions of a cent: 100.005 and 25.125 go up to 100.01 and
    // 25.13, and 140.004 goes down to 140.
    const Case cases[] = {
        {Kind::open, "100", "", R"({"opening_balance":100.0})"},
        {Kind::cashIn, "25", "/transaction", R"({"type":"cash_in","category":"suprimento","amount":25.0})"},
        {Kind::close, "140", "/close", R"({"counted_closing_balance":140.0})"},
        {Kind::open, "100.005", "", R"({"opening_balance":100.01})"},
        {Kind::cashIn, "25.125", "/transaction", R"({"type":"cash_in","category":"suprimento","amount":25.13})"},
        {Kind::close, "140.004", "/close", R"({"counted_closing_balance":140.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        server.clearRequests();
        switch (c.kind) {
        case Kind::open:
            present<OpenRegisterSheet>([&](QWidget* f) { return new OpenRegisterSheet(*provider, f); });
            break;
        case Kind::cashIn:
            present<CashMovementSheet>(
                [&](QWidget* f) { return new CashMovementSheet(*provider, QStringLiteral("cash_in"), f); });
            break;
        case Kind::close:
            present<CloseRegisterSheet>([&](QWidget* f) { return new CloseRegisterSheet(*provider, 150, money, f); });
            break;
        }
        // The keys go to the dialog's own native window, which passes them to the focused field.
        // Finding the field and typing into it would hide a dialog that opens with the focus
        // elsewhere.
        QWindow* frame = host->frame()->windowHandle();
        ASSERT_NE(frame, nullptr);
        // Built before Enter is sent: a close ends the shift, and its id would no longer be at
        // hand. For the open case the provider's current shift isn't touched.
        const QString path = c.kind == Kind::open ? QStringLiteral("/cash-register/open")
                                                  : QStringLiteral("/cash-register/") + provider->current()->id
                                                        + QString::fromLatin1(c.path);
        // Nothing is cleared first. If the prefilled 150.00 weren't selected, typing 140 would add
        // to it and the body sent would differ.
        for (const char* key = c.typed; *key; ++key)
            QTest::keyClick(frame, *key);
        QTest::keyClick(frame, Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return host->isClosed(); }));
        // Comparing the whole list also proves that Enter submitted once; requests to other paths
        // don't count.
        EXPECT_EQ(postsTo(path), QList<QByteArray>{c.body});
    }
}

// Shift figures with a fraction of a cent (sales at 8.875 %): counting the $120.14 the dialog expects matches it,
// and so does a difference of a fraction of a cent the server reports; a cent over is a cent over.
TEST_F(CashRegisterSheetsTest, ACountOfTheExpectedCashAsShownMatchesIt)
{
    openShift();
    const CurrencyFormatter money(QStringLiteral("$"));
    // The expected 120.141875 is shown as 120.14. Taken literally, that count is short by
    // 0.001875, which is below half a cent and must read as a match.
    auto* close = present<CloseRegisterSheet>([&](QWidget* f) { return new CloseRegisterSheet(*provider, 120.141875, money, f); });
    EXPECT_EQ(close->findChild<QLineEdit*>(QStringLiteral("registerCountedField"))->text(), QStringLiteral("120.14"));
    EXPECT_EQ(differenceLine(close), QStringLiteral("Matches expected cash."));
    type(close, "registerCountedField", QStringLiteral("120.15"));
    EXPECT_EQ(differenceLine(close), QStringLiteral("Over by $0.01"));
    type(close, "registerCountedField", QStringLiteral("120.13"));
    EXPECT_EQ(differenceLine(close), QStringLiteral("Short by $0.01"));
    host->finish({});

    // The same two counts as the server would report them: 120.14 - 120.141875 = -0.001875 is a
    // match, and 120.15 - 120.141875 = 0.008125 rounds to one cent over. The history row below has
    // to agree with the message.
    EXPECT_EQ(CashAmounts::closedMessage(-0.001875, money), QStringLiteral("Register closed. Cash matched exactly."));
    EXPECT_EQ(CashAmounts::closedMessage(0.008125, money), QStringLiteral("Register closed. Over by $0.01."));
    CashRegisterModel shift;
    shift.cashDifference = -0.001875;
    EXPECT_EQ(RegisterHistoryRow::of(shift, money).difference, QStringLiteral("Matched"));
}

// The float starts as a plain 0 and the count as the expected cash with two decimals, so an
// untouched close dialog already says it matches. The warning about missing figures isn't even
// created unless asked for, as findChild would find a hidden label too.
TEST_F(CashRegisterSheetsTest, DialogsStartWithTheirDefaults)
{
    openShift();
    auto* open = present<OpenRegisterSheet>([&](QWidget* f) { return new OpenRegisterSheet(*provider, f); });
    EXPECT_EQ(open->findChild<QLineEdit*>(QStringLiteral("registerFloatField"))->text(), QStringLiteral("0"));
    host->finish({});

    auto* close = present<CloseRegisterSheet>(
        [&](QWidget* f) { return new CloseRegisterSheet(*provider, 150, CurrencyFormatter(QStringLiteral("$")), f); });
    EXPECT_EQ(close->findChild<QLineEdit*>(QStringLiteral("registerCountedField"))->text(), QStringLiteral("150.00"));
    EXPECT_EQ(differenceLine(close), QStringLiteral("Matches expected cash."));
    EXPECT_EQ(close->findChild<QLabel*>(QStringLiteral("registerMetricsWarning")), nullptr);
    host->finish({});

    struct Movement {
        QString type;
        QString title;
        QStringList labels;
    };
    // The order of the labels is checked as well, since the first category is the one preselected.
    const Movement movements[] = {
        {"cash_in", "Record cash in", {"suprimento", "change injection", "other"}},
        {"cash_out", "Record cash out", {"sangria", "petty cash", "supplier payment", "bank drop", "other"}},
    };
    for (const Movement& m : movements) {
        auto* sheet = present<CashMovementSheet>([&](QWidget* f) { return new CashMovementSheet(*provider, m.type, f); });
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("registerSheetTitle"))->text(), m.title);
        auto* box = sheet->findChild<QComboBox*>(QStringLiteral("registerCategory"));
        QStringList labels;
        for (int i = 0; i < box->count(); ++i)
            labels << box->itemText(i);
        EXPECT_EQ(labels, m.labels);
        EXPECT_EQ(sheet->category(), CashAmounts::categories(m.type).constFirst());
        host->finish({});
    }
}

// While the request runs the submit button is disabled and turning; a refusal keeps the dialog open with
// what was typed and shows the server's words.
TEST_F(CashRegisterSheetsTest, RefusedSubmissionKeepsTheDialogOpen)
{
    openShift();
    // The pattern stands for any shift's id. The reply is held back 200 ms so that the busy state
    // can be seen before the refusal arrives.
    server.posRoute("POST", QStringLiteral("/cash-register/{id}/transaction"),
                    ServerReply::json(json::parse(std::string_view(R"({"success": false, "message": "Drawer locked."})")),
                                      422)
                        .after(200));
    auto* sheet = present<CashMovementSheet>(
        [&](QWidget* f) { return new CashMovementSheet(*provider, QStringLiteral("cash_out"), f); });
    auto* box = sheet->findChild<QComboBox*>(QStringLiteral("registerCategory"));
    // Index 3 of the cash-out categories is "bank drop", sent as bank_drop. QComboBox emits
    // activated for a user's choice and not for setCurrentIndex, so the test emits it itself.
    box->setCurrentIndex(3);
    Q_EMIT box->activated(3);
    type(sheet, "registerAmountField", QStringLiteral("40"));
    type(sheet, "registerReasonField", QStringLiteral("  to the bank  "));
    submit(sheet);
    ProgressButton* button = sheet->submitButton();
    // Checked right after the click without a wait: the button must be busy before control returns
    // to the event loop, or a quick second click could send the movement twice.
    EXPECT_TRUE(button->isBusy());
    EXPECT_FALSE(button->isEnabled());
    submit(sheet); // ignored while busy

    ASSERT_TRUE(eventually([&] { return !button->isBusy(); }));
    EXPECT_EQ(visibleSnack(), QStringLiteral("Drawer locked."));
    EXPECT_FALSE(host->isClosed());
    EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("registerAmountField"))->text(), QStringLiteral("40"));
    const QList<QByteArray> sent = postsTo(QStringLiteral("/cash-register/") + provider->current()->id +
                                           QStringLiteral("/transaction"));
    // One entry shows that the second click sent nothing. The reason went out without the blanks
    // typed around it.
    EXPECT_EQ(sent, QList<QByteArray>{R"({"type":"cash_out","category":"bank_drop","amount":40.0,"reason":"to the bank"})"});
}

} // namespace
