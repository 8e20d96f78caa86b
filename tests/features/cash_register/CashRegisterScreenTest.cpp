/*
 * Runs the cash register screen, its sheets and the history page through real widgets against the
 * fixture's test server. A test opens the screen by its route, finds widgets by object name,
 * clicks and types as a cashier would, then polls with eventually until the answer shows. What is
 * checked is the text on the page, the page the screen's stack shows and the request bodies the
 * server recorded. Some tests replace a server answer before the load that is to receive it, since
 * a replaced route affects later requests. Application-wide settings such as layout direction and
 * language are put back by scope guards.
 */
#include "CashRegisterFixture.h"
#include "support/AuthScreenFixture.h"
#include "support/EnglishLeftovers.h"
#include "support/InkIn.h"
#include "support/JsonSamples.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include "core/providers/AppProviders.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ErrorView.h"
#include "features/cash_register/screens/CashRegisterScreen.h"
#include "features/cash_register/screens/CloseRegisterSheet.h"
#include "features/cash_register/screens/RegisterHistoryScreen.h"
#include "features/sales/SalesRepository.h"
#include "l10n/AppLocalizations.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// The screen in the window of the page fixture, on the demo tenant, signed in.
class CashRegisterScreenTest : public AuthScreenFixture {
protected:
    // The token is set before a screen is opened, so its first load is already signed in. The
    // window must be exposed because the helpers below look for visible widgets; if that assertion
    // fails, GoogleTest skips the test body.
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        setToken(demo->issueToken());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The leading :: picks the free function; without it the name would find this one-argument
    // member and not compile.
    QList<QByteArray> postsTo(const QString& posPath) const { return ::postsTo(server, posPath); }

    // Registers the route, builds the page through the router and pushes it on the navigator. The
    // route name has a leading space and capitals, so each test also relies on the router
    // accepting such a spelling. The cast is checked with EXPECT because ASSERT can't be used in a
    // function that returns a value.
    CashRegisterScreen* openScreen()
    {
        CashRegisterScreen::defineRoute();
        QWidget* page = AppRouter::onGenerateRoute({QStringLiteral(" /Cash_Register"), {}});
        auto* screen = qobject_cast<CashRegisterScreen*>(page);
        EXPECT_NE(screen, nullptr);
        nav->push(page);
        return screen;
    }

    // The page the screen's body shows.
    static QString shown(const CashRegisterScreen* screen)
    {
        // The object name of the stack's current page serves as the screen's state:
        // registerNoShift, registerOpenShift or errorView in these tests.
        const auto* stack = screen->findChild<QStackedWidget*>();
        return stack->currentWidget()->objectName();
    }

    // Searches the widgets of the whole application, not just the window's children, so sheets are
    // found wherever they are hosted. Hidden widgets don't count, which lets a null result mean
    // that a sheet is gone. A widget with the right name but another type is passed over and the
    // search goes on.
    template <typename T = QWidget>
    static T* find(const QString& name)
    {
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->objectName() == name && w->isVisible())
                if (auto* t = qobject_cast<T*>(w))
                    return t;
        }
        return nullptr;
    }

    // A missing button fails the test here, but ASSERT leaves just this helper; the calling test
    // runs on to its own next check.
    static void click(const QString& name)
    {
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << qPrintable(name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void typeInto(const QString& name, const QString& text)
    {
        auto* field = find<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << qPrintable(name);
        // Selecting first makes the keys replace a prefilled value: 158 typed over 160.00 gives
        // 158 and not a mix of both.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // A label that isn't there yet reads as empty, so this can be polled before the page is built
    // and still can't match a non-empty text by accident.
    static QString label(const QString& name)
    {
        const auto* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }

};

// A whole shift through the real widgets: open with a float, a cash sale, cash in and out, and the close
// with a short count whose message uses the server's difference.
TEST_F(CashRegisterScreenTest, WholeShiftFromOpenToClose)
{
    // The demo tenant starts without an open register, so the first load must end on the
    // invitation to open one.
    CashRegisterScreen* screen = openScreen();
    ASSERT_TRUE(eventually([&] { return label(QStringLiteral("registerNoneText")) == u"No cash register is open."; }));

    click(QStringLiteral("registerOpenButton"));
    ASSERT_TRUE(eventually([&] { return find(QStringLiteral("openRegisterSheet")) != nullptr; }));
    typeInto(QStringLiteral("registerFloatField"), QStringLiteral("100"));
    click(QStringLiteral("registerSheetSubmit"));
    ASSERT_TRUE(eventually([&] { return label(QStringLiteral("statusCardExpectedCash")) == u"$100.00"; }));
    EXPECT_EQ(label(QStringLiteral("statusCardBadge")), QStringLiteral("Main POS — Open"));
    EXPECT_EQ(find(QStringLiteral("openRegisterSheet")), nullptr);

    // The sale of 2 x 25.00 goes to the server past the screen, which isn't told of it. Its $50.00
    // is therefore looked for further down, once the cash-in has brought the card up to date.
    SalesRepository sales(*api);
    SaleValues sale;
    sale.id = QStringLiteral("6f9a1c2e-1b7d-4c3e-8a5f-2d4b6c8e0a11");
    sale.total = 50;
    sale.paymentMethod = QStringLiteral("cash");
    sale.items = json::Array{json::Object{{"product_id", 3}, {"name", "Croissant"}, {"price", 25.0}, {"quantity", 2}}};
    run(sales.pushSale(sale));

    click(QStringLiteral("registerCashInButton"));
    ASSERT_TRUE(eventually([&] { return find(QStringLiteral("cashMovementSheet")) != nullptr; }));
    typeInto(QStringLiteral("registerAmountField"), QStringLiteral("20"));
    click(QStringLiteral("registerSheetSubmit"));
    // Waiting for the cash-in amount first means the card has been refreshed, so the sales figure
    // can then be checked without a wait of its own.
    ASSERT_TRUE(eventually([&] { return label(QStringLiteral("statusCardCashIn")) == u"$20.00"; }));
    EXPECT_EQ(label(QStringLiteral("statusCardSales")), QStringLiteral("$50.00"));

    click(QStringLiteral("registerCashOutButton"));
    ASSERT_TRUE(eventually([&] { return find(QStringLiteral("cashMovementSheet")) != nullptr; }));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("registerCategory"))->currentText(), QStringLiteral("sangria"));
    typeInto(QStringLiteral("registerAmountField"), QStringLiteral("10"));
    click(QStringLiteral("registerSheetSubmit"));
    ASSERT_TRUE(eventually([&] { return label(QStringLiteral("statusCardCashOut")) == u"$10.00"; }));
    // 100 float + 50 cash sale + 20 in - 10 out = 160.
    EXPECT_EQ(label(QStringLiteral("statusCardExpectedCash")), QStringLiteral("$160.00"));
    EXPECT_EQ(label(QStringLiteral("statusCardOpeningFloat")), QStringLiteral("$100.00"));

    // Read while the shift is open: the request paths checked at the end need the id, and by then
    // the screen has no shift.
    const QString id = screen->provider()->current()->id;
    click(QStringLiteral("registerCloseButton"));
    ASSERT_TRUE(eventually([&] { return find(QStringLiteral("closeRegisterSheet")) != nullptr; }));
    // The count starts as the expected cash, so an untouched dialog would report a match. Typing
    // 158 gives 158 - 160 = -2, shown as short by $2.00 before anything is sent.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("registerCountedField"))->text(), QStringLiteral("160.00"));
    EXPECT_EQ(label(QStringLiteral("registerExpectedCash")), QStringLiteral("$160.00"));
    typeInto(QStringLiteral("registerCountedField"), QStringLiteral("158"));
    EXPECT_EQ(label(QStringLiteral("registerDifference")), QStringLiteral("Short by $2.00"));
    click(QStringLiteral("registerSheetSubmit"));
    ASSERT_TRUE(eventually([&] { return visibleSnack() == u"Register closed. Short by $2.00."; }));
    EXPECT_EQ(shown(screen), QStringLiteral("registerNoShift"));
    EXPECT_EQ(label(QStringLiteral("registerNoneText")), QStringLiteral("No cash register is open."));

    // Requests are kept in the order they came, so index 0 is the cash-in and index 1 the
    // cash-out. The size is asserted first because a missing request would make the index invalid.
    const auto moves = server.requestsTo(QStringLiteral("/api/v1/pos/cash-register/") + id +
                                         QStringLiteral("/transaction"));
    ASSERT_EQ(moves.size(), 2u);
    // No reason was typed, and the body has no reason key at all rather than an empty one.
    EXPECT_EQ(moves[1].body, QByteArray(R"({"type":"cash_out","category":"sangria","amount":10.0})"));
    EXPECT_EQ(postsTo(QStringLiteral("/cash-register/") + id + QStringLiteral("/close")),
              QList<QByteArray>{R"({"counted_closing_balance":158.0})"});
}

// A register answer with an amount sent as text is a failure like any other: the error view, with a retry
// that works once the answer is readable.
TEST_F(CashRegisterScreenTest, UnreadableAnswerEndsInTheErrorView)
{
    // The opening balance is the string "100" where a number is needed. The message expected is
    // the repository's own constant, as the server reported no error.
    server.posRoute("GET", kCurrentRegisterPath,
                    ServerReply::json(parsed(R"({"register": {"id": 9, "status": "open", "opening_balance": "100"}})")));
    CashRegisterScreen* screen = openScreen();
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"errorView"; }));
    EXPECT_EQ(screen->findChild<ErrorView*>()->message(), CashRegisterRepository::unreadableAnswerMessage);

    // The same answer with a numeric balance has to be in place before the retry is clicked, or
    // the retry would meet the unreadable one again.
    server.posRoute("GET", kCurrentRegisterPath,
                    ServerReply::json(parsed(R"({"register": {"id": 9, "status": "open", "opening_balance": 100}})")));
    click(QStringLiteral("errorViewRetry"));
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"registerOpenShift"; }));
}

// A 404 for the register counts as a failure and isn't taken for "no register open": the error
// view shows the server's message. Clearing the failure before the retry lets the same screen
// recover without being reopened.
TEST_F(CashRegisterScreenTest, ServerFailureShowsItsMessageAndRetryRecovers)
{
    demo->setRegisterFailure(404);
    CashRegisterScreen* screen = openScreen();
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"errorView"; }));
    EXPECT_EQ(screen->findChild<ErrorView*>()->message(), QStringLiteral("Cash register not found."));
    demo->setRegisterFailure(std::nullopt);
    click(QStringLiteral("errorViewRetry"));
    ASSERT_TRUE(eventually([&] { return label(QStringLiteral("registerNoneText")) == u"No cash register is open."; }));
}

// Without the shift's figures the card falls back to the opening float; when the figures could not be loaded
// the close dialog says so instead of passing the float off as the expected cash.
TEST_F(CashRegisterScreenTest, MissingFiguresFallBackToTheFloat)
{
    // One server answer for the shift's detail, and whether the close dialog must then carry its
    // warning label.
    struct Case {
        const char* name;
        ServerReply detail;
        bool warned;
    };
    // Both answers lead to the same amounts; the warning is what sets them apart. A readable
    // answer without metrics isn't a failed load, while the status 500 is.
    const Case cases[] = {
        {"detail without metrics", ServerReply::json(parsed(R"({"register": {"id": 9, "status": "open"}})")), false},
        {"detail fails", ServerReply::json(parsed(R"({"success": false, "message": "Server Error"})"), 500), true},
    };
    server.posRoute("GET", kCurrentRegisterPath,
                    ServerReply::json(parsed(R"({"register": {"id": 9, "status": "open", "opening_balance": 75}})")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.posRoute("GET", QStringLiteral("/cash-register/9"), c.detail);
        // The waits below count requests for the detail, so those of the previous case must not be
        // among them.
        server.clearRequests();
        CashRegisterScreen* screen = openScreen();
        // All three conditions are needed. metricsLoading() alone could be false before the load
        // has begun, and the request count alone is reached before the answer has been handled.
        ASSERT_TRUE(eventually([&] {
            return server.requestsTo(QStringLiteral("/api/v1/pos/cash-register/9")).size() == 1 &&
                   shown(screen) == u"registerOpenShift" && !screen->metricsLoading();
        }));
        // With no metrics the movements read as zero and the expected cash is the float by itself,
        // 75 + 0 = 75, which the close dialog then offers as the count.
        EXPECT_EQ(label(QStringLiteral("statusCardSales")), QStringLiteral("$0.00"));
        EXPECT_EQ(label(QStringLiteral("statusCardCashIn")), QStringLiteral("$0.00"));
        EXPECT_EQ(label(QStringLiteral("statusCardExpectedCash")), QStringLiteral("$75.00"));

        click(QStringLiteral("registerCloseButton"));
        ASSERT_TRUE(eventually([&] { return find(QStringLiteral("closeRegisterSheet")) != nullptr; }));
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("registerCountedField"))->text(), QStringLiteral("75.00"));
        EXPECT_EQ(find(QStringLiteral("registerMetricsWarning")) != nullptr, c.warned);
        click(QStringLiteral("registerSheetCancel"));
        ASSERT_TRUE(eventually([&] { return find(QStringLiteral("closeRegisterSheet")) == nullptr; }));
        // The closed dialog asks for the figures again (unless they failed); that request must be over
        // before the next case counts its own.
        const size_t detailRequests = c.warned ? 1 : 2;
        ASSERT_TRUE(eventually([&] {
            return server.requestsTo(QStringLiteral("/api/v1/pos/cash-register/9")).size() == detailRequests &&
                   !screen->metricsLoading();
        }));
        nav->pop();
    }
}

// On a right-to-left page the open shift's card reads from the right: each label at the card's right edge and
// its amount at the left one; the cash in and out buttons keep their icons beside their captions.
TEST_F(CashRegisterScreenTest, RightToLeftCardReadsFromTheRight)
{
    // The application's look and direction, as the running client sets them.
    applyScreenTheme(theme.get(), false);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Direction and theme belong to the whole application. The guard restores them even when an
    // ASSERT leaves the test early, so later tests still start left to right.
    const auto restore = qScopeGuard([] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        resetScreenTheme();
    });
    // A set size keeps the pixel limits below independent of whatever size the window would
    // otherwise get.
    window->resize(1024, 720);
    server.posRoute("GET", kCurrentRegisterPath,
                    ServerReply::json(parsed(R"({"register": {"id": 9, "status": "open", "opening_balance": 75}})")));
    server.posRoute("GET", QStringLiteral("/cash-register/9"),
                    ServerReply::json(parsed(R"({"register": {"id": 9, "status": "open"}})")));
    CashRegisterScreen* screen = openScreen();
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"registerOpenShift" && !screen->metricsLoading(); }));
    QTest::qWait(50);
    QWidget* card = find(QStringLiteral("cashRegisterStatusCard"));
    ASSERT_NE(card, nullptr);
    // Everything is measured in one picture of the window, so widget rectangles are first mapped
    // to the window's coordinates.
    const QImage shot = window->grab().toImage();
    const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    const QRect cardArea = inWindow(card);
    int labels = 0;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        // The amounts carry their names; the labels beside them none.
        const bool amount = label->objectName().startsWith(QStringLiteral("statusCard")) && label->objectName() != u"statusCardBadge";
        // Leaves out the badge, which has a name but is no amount, along with other named labels
        // and empty ones. What remains is the amounts and the unnamed captions.
        if (!amount && (!label->objectName().isEmpty() || label->text().isEmpty()))
            continue;
        // The painted text is measured rather than the label's geometry: a label can be wider than
        // its text, and its rectangle wouldn't show to which side the text is aligned.
        const QRect ink = inkIn(shot, inWindow(label));
        ASSERT_FALSE(ink.isEmpty()) << label->text().toStdString();
        ++labels;
        if (amount)
            EXPECT_LT(ink.left() - cardArea.left(), 40) << label->objectName().toStdString() << " is not at the left";
        else
            EXPECT_LT(cardArea.right() - ink.right(), 40) << label->text().toStdString() << " is not at the right";
    }
    // Five captions and their five amounts. The count also keeps the loop from passing because it
    // found nothing to measure.
    EXPECT_EQ(labels, 10);
    for (const char* name : {"registerCashInButton", "registerCashOutButton"}) {
        auto* button = find<QPushButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        // The middle band of the button, clear of its outline: icon and caption side by side.
        const QRect area = inWindow(button);
        // Six pixels are cut from each side and 16 rows kept around the middle, which leaves the
        // outline out of the measured ink.
        const QRect band(area.left() + 6, area.center().y() - 8, area.width() - 12, 16);
        const QRect ink = inkIn(shot, band);
        const int caption = QFontMetrics(button->font()).horizontalAdvance(button->text());
        // Icon, caption and at most 24 pixels for the gap: a 16-pixel icon with a 60-pixel caption
        // may span 100. An icon pushed to the button's far edge would stretch the ink beyond that.
        EXPECT_LE(ink.width(), button->iconSize().width() + caption + 24) << name;
    }
}

// In Arabic, right to left, a whole shift reads in Arabic: the page with no shift and with one open (its
// title, the invitation to open, the card's rows and badge, the buttons), the Open, Cash in, Cash out and
// Close sheets (titles, captions, reason codes, buttons, the live difference) and their messages.
TEST_F(CashRegisterScreenTest, ThePageReadsInArabic)
{
    // Language and direction are set before the screen is opened, so its widgets are built with
    // them.
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations());
        resetScreenTheme();
    });
    // Some entries are just the beginning of a message, such as "Short by", because an amount
    // follows. The category names are listed too: the codes a movement is sent with must not
    // appear untranslated.
    const QStringList english{QStringLiteral("Cash Register"),  QStringLiteral("History"),
                              QStringLiteral("No cash register"), QStringLiteral("Open"),
                              QStringLiteral("Cash in"),        QStringLiteral("Cash out"),
                              QStringLiteral("Close register"), QStringLiteral("Opening float"),
                              QStringLiteral("Sales this shift"), QStringLiteral("Expected cash"),
                              QStringLiteral("Notes"),          QStringLiteral("Cancel"),
                              QStringLiteral("Record"),         QStringLiteral("Category"),
                              QStringLiteral("Amount"),         QStringLiteral("Reason"),
                              QStringLiteral("Counted cash"),   QStringLiteral("Short by"),
                              QStringLiteral("Over by"),        QStringLiteral("Matches"),
                              QStringLiteral("sangria"),        QStringLiteral("petty cash"),
                              QStringLiteral("Enter a valid"),  QStringLiteral("Register closed")};
    // What a person reads there; only the terminal's name is the server's.
    const auto walk = [&](QWidget* root, const QString& page) {
        // Two checks complement each other: the list catches known English phrases, and the Latin
        // check catches text nobody listed, apart from the terminal's name. The ASSERT ends just
        // this lambda, and the test continues with its next step.
        ASSERT_NE(root, nullptr) << page.toStdString();
        QApplication::processEvents();
        EXPECT_EQ(englishLeftovers(root, english).join(u" | ").toStdString(), "") << page.toStdString();
        EXPECT_EQ(latinLeftovers(root, {QStringLiteral("Main POS")}).join(u" | ").toStdString(), "") << page.toStdString();
        saveInBothThemes(theme.get(), window.get(), QStringLiteral("cash_register_%1_ar").arg(page), true);
    };
    // Uses EXPECT because it returns the sheet. If the sheet didn't open, the result is null and
    // walk reports it.
    const auto sheet = [&](const QString& opener, const QString& name) {
        click(opener);
        EXPECT_TRUE(eventually([&] { return find(name) != nullptr; })) << name.toStdString();
        return find(name);
    };
    const auto noEnglishSnack = [&] {
        EXPECT_TRUE(eventually([&] { return !visibleSnack().isEmpty(); }));
        EXPECT_EQ(englishLeftovers(window.get(), english).join(u" | ").toStdString(), "");
        // Two Latin letters in a row fail the check; a single letter, digits and currency signs
        // pass.
        EXPECT_FALSE(visibleSnack().contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
            << visibleSnack().toStdString();
    };

    CashRegisterScreen* screen = openScreen();
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"registerNoShift"; }));
    walk(screen, QStringLiteral("none"));

    walk(sheet(QStringLiteral("registerOpenButton"), QStringLiteral("openRegisterSheet")), QStringLiteral("open_sheet"));
    // The refused text brings up the message and leaves the sheet open, so the valid amount goes
    // into the same field.
    typeInto(QStringLiteral("registerFloatField"), QStringLiteral("abc"));
    click(QStringLiteral("registerSheetSubmit"));
    noEnglishSnack();
    typeInto(QStringLiteral("registerFloatField"), QStringLiteral("100"));
    click(QStringLiteral("registerSheetSubmit"));
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"registerOpenShift" && !screen->metricsLoading(); }));
    EXPECT_TRUE(label(QStringLiteral("statusCardBadge")).startsWith(QStringLiteral("Main POS")))
        << label(QStringLiteral("statusCardBadge")).toStdString();
    walk(screen, QStringLiteral("open"));

    // Each sheet is submitted once with its amount untouched, to draw the refusal message, and
    // then with 10. The two movements cancel out: 100 + 10 - 10 leaves 100 expected for the close
    // below.
    for (const QString& move : {QStringLiteral("registerCashInButton"), QStringLiteral("registerCashOutButton")}) {
        QWidget* movement = sheet(move, QStringLiteral("cashMovementSheet"));
        walk(movement, move == u"registerCashInButton" ? QStringLiteral("cash_in_sheet") : QStringLiteral("cash_out_sheet"));
        click(QStringLiteral("registerSheetSubmit"));
        noEnglishSnack();
        typeInto(QStringLiteral("registerAmountField"), QStringLiteral("10"));
        click(QStringLiteral("registerSheetSubmit"));
        ASSERT_TRUE(eventually([&] { return find(QStringLiteral("cashMovementSheet")) == nullptr; }));
    }

    QWidget* close = sheet(QStringLiteral("registerCloseButton"), QStringLiteral("closeRegisterSheet"));
    walk(close, QStringLiteral("close_sheet"));
    // Against the 100 expected, 1000 is over by 900, and 12,50 isn't a valid amount because of its
    // comma. With the untouched dialog before and the 90 after, which is short by 10, each form of
    // the difference line is read in Arabic.
    for (const QString& count : {QStringLiteral("1000"), QStringLiteral("12,50")}) {
        typeInto(QStringLiteral("registerCountedField"), count);
        walk(close, QStringLiteral("close_sheet_") + (count == u"1000" ? QStringLiteral("over") : QStringLiteral("invalid")));
    }
    typeInto(QStringLiteral("registerCountedField"), QStringLiteral("90"));
    EXPECT_EQ(englishLeftovers(close, english).join(u" | ").toStdString(), "");
    click(QStringLiteral("registerSheetSubmit"));
    noEnglishSnack();
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"registerNoShift"; }));
}

// The history button has to work from the error view as well, since past shifts don't depend on
// the current one. The rows are read through the model's roles, which spares the test from reading
// painted text.
TEST_F(CashRegisterScreenTest, HistoryListsPastShiftsEvenWhenTheCurrentLoadFailed)
{
    server.posRoute("GET", kCurrentRegisterPath,
                    ServerReply::json(parsed(R"({"success": false, "message": "Down"})"), 503));
    CashRegisterScreen* screen = openScreen();
    ASSERT_TRUE(eventually([&] { return shown(screen) == u"errorView"; }));
    click(QStringLiteral("registerHistoryButton"));
    // The list may not exist yet while polling, hence the null check before its model is used.
    ASSERT_TRUE(eventually([&] {
        const auto* list = find<QListView>(QStringLiteral("registerHistoryList"));
        return list && list->model()->rowCount() == 3;
    }));
    const QAbstractItemModel* rows = find<QListView>(QStringLiteral("registerHistoryList"))->model();
    QStringList differences;
    QStringList amounts;
    for (int i = 0; i < rows->rowCount(); ++i) {
        differences << rows->index(i, 0).data(RegisterHistoryScreen::DifferenceRole).toString();
        amounts << rows->index(i, 0).data(RegisterHistoryScreen::AmountRole).toString();
        EXPECT_EQ(rows->index(i, 0).data(Qt::DisplayRole).toString(), QStringLiteral("Main POS"));
        EXPECT_FALSE(rows->index(i, 0).data(RegisterHistoryScreen::SubtitleRole).toString().isEmpty());
    }
    // A surplus has a plus sign, a shortage a minus sign, and no difference reads as a word. The
    // order is part of the check, row by row with the amounts.
    EXPECT_EQ(differences, (QStringList{"+$5.00", "-$2.50", "Matched"}));
    EXPECT_EQ(amounts, (QStringList{"$731.90", "$518.20", "$642.35"}));
    EXPECT_EQ(find(QStringLiteral("registerHistoryEmpty")), nullptr);

    // Pulled again, an empty history says so in the list.
    server.posRoute("GET", QStringLiteral("/cash-register/history"), ServerReply::json(parsed(R"({"registers": []})")));
    // A widget gets the keyboard focus only once its window is active, so the window is activated
    // before the list is focused and F5 sent.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* list = find(QStringLiteral("registerHistoryList"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(eventually([&] { return label(QStringLiteral("registerHistoryEmpty")) == u"No past shifts yet"; }));
}

} // namespace
