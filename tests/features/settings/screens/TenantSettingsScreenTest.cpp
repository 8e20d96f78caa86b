/*
 * Tests the tenant settings screen with its tabs, the payment methods page and the app preferences
 * page against the demo server. Changes are made through the widgets and then looked for in the
 * recorded requests, in the demo tenant's own data and in live objects such as auth, theme and
 * navDock. The server tabs exist only after a successful load, so a test opens the screen and
 * waits for its loaded signal before touching them. Tests that count requests clear the server's
 * record just before the action, so that the count belongs to that action alone.
 */
#include "support/AdminScreenFixture.h"
#include "support/ManualTickers.h"
#include "support/ScriptedDevices.h"

#include "core/config/BootstrapCache.h"
#include "core/config/NavDockProvider.h"
#include "core/sdui/widgets/SduiDevices.h"
#include "core/sdui/widgets/SduiSwitch.h"
#include "core/utils/ColorHex.h"
#include "core/utils/Detached.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/SnackBar.h"
#include "features/auth/AuthProvider.h"
#include "features/home/NavMenuEditorState.h"
#include "features/home/widgets/NavMenuSettingsTab.h"
#include "features/settings/screens/AppPreferencesScreen.h"
#include "features/settings/screens/PaymentMethodsScreen.h"
#include "features/settings/screens/TenantSettingsScreen.h"
#include "features/settings/widgets/FinancialSettingsTab.h"
#include "features/settings/widgets/PaymentMethodForm.h"
#include "features/settings/widgets/ProfileSettingsTab.h"
#include "features/settings/widgets/ReceiptsSettingsTab.h"
#include "l10n/AppLocalizations.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// Adds a dock provider of its own to the shared fixture, and helpers that find widgets by their
// object names.
class TenantSettingsScreenTest : public AdminScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        // The test class owns the provider and hands over a plain pointer, so it has to live
        // longer than everything the base fixture builds around it.
        navDock = std::make_unique<NavDockProvider>(*prefs);
        given.navDock = navDock.get();
    }

    void TearDown() override
    {
        // The order matters. The dialog pointer is static and may still refer to a local of the
        // finished test, so it is dropped first; the base then takes down what uses the dock
        // provider, and only after that is the provider destroyed.
        SduiDevices::setOpenFileDialog(nullptr);
        AdminScreenFixture::TearDown();
        navDock.reset();
    }

    TenantSettingsScreen* openSettings()
    {
        auto* screen = new TenantSettingsScreen;
        QSignalSpy loaded(screen, &TenantSettingsScreen::loaded);
        show(screen);
        // The signal may come while the screen is being shown, and wait() notices only later ones,
        // so the count is looked at first. That is also why the spy is created before show().
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(20000));
        return screen;
    }

    QString snack() const
    {
        // No bar is found until a first message has been shown; the empty string lets a polling
        // check simply try again.
        const auto* bar = window->findChild<SnackBar*>(QStringLiteral("snackBar"));
        return bar ? bar->text() : QString();
    }

    // Picks an entry as a user would. Qt emits activated only for a choice made by the user, so
    // after the index is set from code the signal is sent by hand for the handlers that listen to
    // it. A value that is not in the list fails the test and leaves the box alone, since ASSERT
    // returns from this helper only.
    static void choose(QComboBox* box, const QVariant& value)
    {
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << value.toString().toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // Line edits are the default kind; other widgets are named at the call, as in
    // field<QComboBox>(profile, "profileCountry").
    template <typename T = QLineEdit>
    static T* field(const QWidget* in, const char* name)
    {
        return child<T>(in, QString::fromLatin1(name));
    }

    std::unique_ptr<NavDockProvider> navDock;
};

// One pass through every server tab against the demo tenant: each change reaches the server and a new
// settings screen shows it.
TEST_F(TenantSettingsScreenTest, EditEveryTabAndReopen)
{
    // Set before the screen opens, so the profile arrives with the country's name and not its
    // code.
    demo->company()["country"] = "India";
    signInAsOwner();
    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    TenantSettingsScreen* screen = openSettings();
    ProfileSettingsTab* profile = screen->profileTab();
    ASSERT_NE(profile, nullptr);

    // A country stored by its name opens with its code and the GSTIN label.
    auto* country = field<QComboBox>(profile, "profileCountry");
    EXPECT_EQ(country->currentData().toString(), QStringLiteral("IN"));
    EXPECT_EQ(profile->taxIdLabel(), AppLocalizations::current().gstin());
    // With "other" the code typed by hand decides the label: it is the general one while no code
    // is given, and "in" brings back GSTIN even in small letters.
    choose(country, QStringLiteral("other"));
    EXPECT_EQ(profile->taxIdLabel(), AppLocalizations::current().taxId());
    field(profile, "profileCountryIso2")->setText(QStringLiteral("in"));
    EXPECT_EQ(profile->taxIdLabel(), AppLocalizations::current().gstin());

    // A commission that is no number is refused; nothing is sent.
    server.clearRequests();
    field(profile, "profileName")->setText(QStringLiteral("  Chai Corner "));
    field(profile, "profileCommissionRate")->setText(QStringLiteral("ten"));
    click(field<QPushButton>(profile, "saveProfile"));
    // The check can follow the click at once, because the refusal is made on the page before a
    // request is built.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/settings/profile")).empty());
    field(profile, "profileCommissionRate")->setText(QStringLiteral("12.5"));
    // An emptied email is left out of the body and not sent as "", as checked below.
    field(profile, "profileEmail")->clear();
    choose(field<QComboBox>(profile, "profileTimezone"), QStringLiteral("Asia/Kolkata"));
    click(field<QAbstractButton>(profile, "brandSwatch-0D9488"));
    // The swatch recolours the application straight away; the save that follows only tells the
    // server.
    EXPECT_EQ(theme->primaryColor(), QColor(0x0D, 0x94, 0x88));
    click(field<QPushButton>(profile, "saveProfile"));
    ASSERT_TRUE(eventually([&] { return snack() == AppLocalizations::current().profileSaved(); }));
    const auto puts = server.requestsTo(QStringLiteral("/api/v1/pos/settings/profile"));
    ASSERT_EQ(puts.size(), 1u);
    // The body holds tidied values: "  Chai Corner " without its outer spaces, the commission
    // "12.5" as a number and not as text, and the colour as "#" with six capital digits. The
    // country code goes as it was typed.
    const json::Object body = puts[0].jsonBody().as_object();
    EXPECT_EQ(body.at("name"), json::Value("Chai Corner"));
    EXPECT_FALSE(body.contains("email"));
    EXPECT_EQ(body.at("country"), json::Value("in"));
    EXPECT_EQ(body.at("timezone"), json::Value("Asia/Kolkata"));
    EXPECT_EQ(body.at("primary_color"), json::Value("#0D9488"));
    EXPECT_EQ(body.at("default_commission_rate"), json::Value(12.5));
    // A saved profile is followed by a request for the session, which brings the signed-in company
    // up to date.
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(QStringLiteral("/api/v1/pos/auth/session")).empty(); }));

    // A logo from a file: uploaded at once, and the signed-in company shows it before the session reload.
    const QString path = dir.filePath(QStringLiteral("shop-logo.png"));
    // A real picture is written to disk, since the scripted dialog answers with a path and the
    // upload needs a file behind it.
    QImage logo(16, 16, QImage::Format_ARGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(path));
    ScriptedOpenFileDialog files;
    files.answers.push_back(path);
    // Only the address is passed, so the scripted dialog must stay alive while it is set; TearDown
    // clears it again.
    SduiDevices::setOpenFileDialog(&files);
    click(field<QToolButton>(profile, "logoPickerGallery"));
    ASSERT_TRUE(eventually([&] { return auth->company() && auth->company()->logoUrl.has_value(); }));
    EXPECT_TRUE(auth->company()->logoUrl->startsWith(QStringLiteral("/storage/branding/")));
    // isVisibleTo asks whether the button is shown within the tab, so the answer does not depend
    // on the state of the window around it.
    ASSERT_TRUE(eventually([&] { return field<QToolButton>(profile, "logoPickerRemove")->isVisibleTo(profile); }));

    // Receipts.
    screen->tabBar()->setCurrentIndex(1);
    field(screen->receiptsTab(), "invoicePrefix")->setText(QStringLiteral(" MRK- "));
    click(field<QPushButton>(screen->receiptsTab(), "saveReceipts"));
    ASSERT_TRUE(eventually([&] { return snack() == QStringLiteral("Receipt settings saved."); }));
    // Read from the demo tenant and not from the field, which shows that the spaces around " MRK-
    // " were gone before it was stored.
    EXPECT_EQ(demo->settingsReceipts().at("invoice_prefix"), json::Value("MRK-"));

    // Financial: a word for the decimals and an empty currency are refused; a good save changes the money
    // format of the signed-in company at once.
    screen->tabBar()->setCurrentIndex(2);
    FinancialSettingsTab* financial = screen->financialTab();
    server.clearRequests();
    // The two refusals are tried one after the other: first bad decimals with a good currency,
    // then "0" decimals with no currency. Each has a single cause, so neither can hide behind the
    // other.
    field(financial, "currencyDecimals")->setText(QStringLiteral("x"));
    click(field<QPushButton>(financial, "saveFinancial"));
    field(financial, "currencyDecimals")->setText(QStringLiteral("0"));
    field(financial, "currencyCode")->clear();
    click(field<QPushButton>(financial, "saveFinancial"));
    EXPECT_EQ(snack(), QStringLiteral("Currency code is required."));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/settings/financial")).empty());
    QTest::keyClicks(field(financial, "currencyCode"), QStringLiteral("INRX"));
    // Four letters were typed and three remain, because the field takes no more than a
    // three-letter code.
    EXPECT_EQ(field(financial, "currencyCode")->text(), QStringLiteral("INR"));
    field(financial, "currencySymbol")->setText(QStringLiteral("₹"));
    click(field<QPushButton>(financial, "saveFinancial"));
    ASSERT_TRUE(eventually([&] { return snack() == QStringLiteral("Financial settings saved."); }));
    // Read without waiting for a session request: the save itself updates the company held by
    // auth.
    EXPECT_EQ(auth->company()->currencySymbol, QStringLiteral("₹"));

    // Payment methods: add one, then switch it off; the switch follows the server.
    field<ClickableFrame>(financial, "paymentMethodsLink")->onClick();
    // The link's handler is called directly and has put the page on top of the navigator by the
    // time it returns.
    auto* methods = qobject_cast<PaymentMethodsScreen*>(nav->top());
    ASSERT_NE(methods, nullptr);
    // The demo tenant starts with four methods, so the one added below is the fifth and its card
    // is named paymentMethod-5.
    ASSERT_TRUE(eventually([&] { return methods->methods().size() == 4; }));
    click(field<QPushButton>(methods, "addPaymentMethod"));
    PaymentMethodForm* form = nullptr;
    // The sheet may take a moment to appear. The inner parentheses mark a deliberate assignment:
    // each try stores the pointer and tests it, so form is set once the wait succeeds.
    ASSERT_TRUE(eventually([&] { return (form = openSheet<PaymentMethodForm>()) != nullptr; }));
    QTest::keyClicks(field(form, "paymentMethodName"), QStringLiteral(" UPI "));
    click(field<QPushButton>(form, "paymentMethodSave"));
    ASSERT_TRUE(eventually([&] { return methods->methods().size() == 5; }));
    EXPECT_EQ(methods->methods().last().name, QStringLiteral("UPI"));
    // Looked up only after the list has grown to five, since there is no such card before that.
    auto* card = field<QWidget>(methods, "paymentMethod-5");
    auto* active = card->findChild<SduiSwitch*>(QStringLiteral("paymentMethodActive"));
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->isChecked());
    click(active);
    // The emptiness check comes first because last() must not be called on an empty list, which
    // the page could have for a moment while it loads again.
    ASSERT_TRUE(eventually([&] { return !methods->methods().isEmpty() && !methods->methods().last().isActive; }));
    nav->pop();

    // Navigation menu: the fourth tab edits the loaded overrides and saves them.
    screen->tabBar()->setCurrentIndex(3);
    NavMenuSettingsTab* menu = screen->navigationTab();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(eventually([&] { return menu->state().isLoaded(); }));
    const std::vector<NavWorkingSection> sections = menu->state().sections();
    // The move below needs a section to take from, a section to move to and at least one item in
    // the first.
    ASSERT_GE(sections.size(), 2u);
    ASSERT_FALSE(sections[0].items.empty());
    // The item is remembered by its key, since its position changes with the move and the reopened
    // screen has to find it again.
    const QString moved = sections[0].items.front().key;
    menu->state().moveItemBetweenSections(0, moved, 1);
    click(menu->saveButton());
    // Both conditions are needed: the server has the menu, and the tab has finished its save, so
    // the screen is not closed in the middle of one.
    ASSERT_TRUE(eventually([&] { return demo->savedNavConfig().has_value() && !menu->isSaving(); }));

    // A new screen shows every change.
    nav->pop();
    // A screen built from scratch has only what the server returns, so values left over in the old
    // widgets cannot make the checks pass.
    TenantSettingsScreen* again = openSettings();
    ASSERT_NE(again->profileTab(), nullptr);
    EXPECT_EQ(field(again->profileTab(), "profileName")->text(), QStringLiteral("Chai Corner"));
    EXPECT_EQ(field(again->profileTab(), "profileColourHex")->text(), QStringLiteral("#0D9488"));
    EXPECT_EQ(field<QComboBox>(again->profileTab(), "profileTimezone")->currentData().toString(),
              QStringLiteral("Asia/Kolkata"));
    EXPECT_TRUE(field<QToolButton>(again->profileTab(), "logoPickerRemove")->isVisibleTo(again->profileTab()));
    EXPECT_EQ(field(again->receiptsTab(), "invoicePrefix")->text(), QStringLiteral("MRK-"));
    EXPECT_EQ(field(again->financialTab(), "currencyCode")->text(), QStringLiteral("INR"));
    EXPECT_EQ(field(again->financialTab(), "currencyDecimals")->text(), QStringLiteral("0"));
    const std::vector<NavWorkingSection> reopened = again->navigationTab()->state().sections();
    ASSERT_GE(reopened.size(), 2u);
    // indexOf gives a negative number for an unknown key, so zero or more means that the item is
    // now in the second section.
    EXPECT_GE(reopened[1].indexOf(moved), 0);
    // The stored record is off as well, not only the entry in the page's list.
    EXPECT_EQ(demo->paymentMethods().back().as_object().at("is_active"), json::Value(false));
}

// Enter in a line of a settings tab saves the tab, as its own save button does; in a text area it starts a
// new line.
TEST_F(TenantSettingsScreenTest, EnterInAFieldSavesItsTab)
{
    signInAsOwner();
    TenantSettingsScreen* screen = openSettings();
    // One row per server tab: the tab's index, a field on it, the text to type and the path its
    // save must reach.
    struct Case {
        int tab;
        const char* field;
        const char* typed;
        const char* path;
    };
    const Case cases[] = {
        {0, "profileTradeName", " & Sons", "/api/v1/pos/settings/profile"},
        {1, "invoicePrefix", "X", "/api/v1/pos/settings/receipts"},
        {2, "currencySymbol", "$", "/api/v1/pos/settings/financial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The tab has to be in front, since a field on a hidden page cannot take the focus.
        screen->tabBar()->setCurrentIndex(c.tab);
        QLineEdit* line = field(screen, c.field);
        ASSERT_NE(line, nullptr);
        server.clearRequests();
        line->setFocus();
        QTest::keyClicks(line, QString::fromUtf8(c.typed));
        QTest::keyClick(line, Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return !server.requestsTo(QString::fromLatin1(c.path)).empty(); }));
        // Exactly one request, because the field and a default button might both answer the same
        // Enter and save twice.
        EXPECT_EQ(server.requestsTo(QString::fromLatin1(c.path)).size(), 1u);
    }
    server.clearRequests();
    auto* terms = field<QPlainTextEdit>(screen->receiptsTab(), "invoiceTerms");
    screen->tabBar()->setCurrentIndex(1);
    terms->setFocus();
    // With the cursor at the end, the new line is added after the text, which makes the expected
    // result simply the old text plus a line break.
    terms->moveCursor(QTextCursor::End);
    const QString before = terms->toPlainText();
    QTest::keyClick(terms, Qt::Key_Return);
    EXPECT_EQ(terms->toPlainText(), before + u'\n');
    // That nothing is sent cannot be waited for, so a wrongly sent request is given 100 ms to
    // arrive before the record is checked.
    QTest::qWait(100);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/settings/receipts")).empty());
}

// A failed load shows the error view in the server tabs while the appearance tab stays usable; "Retry"
// loads again.
TEST_F(TenantSettingsScreenTest, FailedLoadOffersRetry)
{
    signInAsOwner();
    // posRoute takes the path without the point-of-sale prefix: "/settings" here is
    // "/api/v1/pos/settings" in the record below. It has to be set before the screen opens and
    // loads.
    server.posRoute("GET", QStringLiteral("/settings"),
                    testserver::ServerReply::json(json::Object{{"success", false}, {"message", "Settings are locked."}}, 403));
    TenantSettingsScreen* screen = openSettings();
    auto* error = field<ErrorView>(screen, "settingsError0");
    EXPECT_TRUE(error->isVisibleTo(screen));
    // Without loaded settings the tab is not built at all, so code that uses profileTab() has to
    // expect null.
    EXPECT_EQ(screen->profileTab(), nullptr);
    EXPECT_TRUE(error->findChild<QLabel*>() != nullptr);
    // The appearance tab has index 4 and does not depend on the settings that failed to load.
    screen->tabBar()->setCurrentIndex(4);
    EXPECT_TRUE(field<QWidget>(screen, "theme-dark")->isVisibleTo(screen));

    QSignalSpy loaded(screen, &TenantSettingsScreen::loaded);
    server.clearRequests();
    // The route still refuses, so the retry sends one more request and ends with the same message;
    // loaded is emitted for a failed load too.
    ASSERT_TRUE(after(loaded, [&] { click(error->findChild<QPushButton*>()); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/settings")).size(), 1u);
    EXPECT_EQ(error->message(), QStringLiteral("Settings are locked."));
}

// Payment methods: a failed load is an error, not an empty list; clearing a description clears it.
TEST_F(TenantSettingsScreenTest, PaymentMethodsErrorAndClearedDescription)
{
    signInAsOwner();
    // Switched on before the page is created, so the very first load fails.
    demo->setPaymentMethodsFailure(true);
    SettingsRepository repository(*api);
    auto* screen = new PaymentMethodsScreen(repository);
    QSignalSpy loaded(screen, &PaymentMethodsScreen::loaded);
    show(screen);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    // The error view and the label for an empty list are both present, so it takes both checks to
    // show that the failure is not passed off as "no methods".
    EXPECT_TRUE(field<ErrorView>(screen, "paymentMethodsError")->isVisibleTo(screen));
    EXPECT_FALSE(field<QLabel>(screen, "paymentMethodsEmpty")->isVisibleTo(screen));

    demo->setPaymentMethodsFailure(false);
    // reload() gives a task that does not have to be awaited here; it is started on its own and
    // its end is seen through the loaded signal.
    ASSERT_TRUE(after(loaded, [&] { startDetached(screen->reload(), "test"); }));
    ASSERT_EQ(screen->methods().size(), 4);
    // This card belongs to the second method, which is index 1 in both lists checked below.
    static_cast<ClickableFrame*>(field<QWidget>(screen, "paymentMethod-2"))->onClick();
    PaymentMethodForm* form = nullptr;
    ASSERT_TRUE(eventually([&] { return (form = openSheet<PaymentMethodForm>()) != nullptr; }));
    field(form, "paymentMethodDescription")->clear();
    ASSERT_TRUE(after(loaded, [&] { click(field<QPushButton>(form, "paymentMethodSave")); }));
    // The cleared text is sent as an empty string. Leaving the key out, as the profile does with
    // an empty email, would let the old description stand.
    EXPECT_EQ(demo->paymentMethods()[1].as_object().at("description"), json::Value(""));
    EXPECT_EQ(screen->methods()[1].description, QString());
}

// Adds nothing to its base; the separate type gives the colour test a suite name of its own.
class BrandColourPreferenceTest : public TenantSettingsScreenTest {};

// On a hand-driven clock: typing a colour key by key sends one save, half a second after the last key; the
// profile follows for the owner and the cashier alike; a refused save falls back. While the keys come only
// the preview follows them: the whole application takes the colour once, after the save went out.
TEST_F(BrandColourPreferenceTest, TypedColourIsSavedOnceAfterThePause)
{
    for (const bool owner : {true, false}) {
        SCOPED_TRACE(owner ? "owner" : "cashier");
        if (owner)
            signInAsOwner();
        else
            signInAsCashier();
        // Created before the page, so that the page's pause runs on it, and local to the loop, so
        // each role starts with a new clock.
        ManualTickers clock;
        auto* screen = show(new AppPreferencesScreen);
        server.clearRequests();
        const QColor before = theme->primaryColor();
        QSignalSpy rethemed(theme.get(), &ThemeProvider::changed);
        auto* hex = field(screen, "customHex");
        hex->clear();
        // "#12ab34" is already a complete colour when its last digit is typed, so it could be
        // saved by mistake; Backspace and "5" turn it into "#12ab35", the only value that may go
        // out.
        QTest::keyClicks(hex, QStringLiteral("#12ab34"));
        QTest::keyClick(hex, Qt::Key_Backspace);
        QTest::keyClicks(hex, QStringLiteral("5"));
        EXPECT_EQ(hex->text(), QStringLiteral("#12ab35"));
        EXPECT_EQ(rethemed.count(), 0);
        // Together with the count of zero this shows that the application kept its colour during
        // the typing, while the preview had already moved on.
        EXPECT_EQ(theme->primaryColor(), before);
        auto* previewLabel = field<QLabel>(screen, "brandPreview");
        ASSERT_NE(previewLabel, nullptr);
        const QPixmap preview = previewLabel->pixmap();
        // The pixel in the middle of the preview is compared, away from its edges.
        EXPECT_EQ(preview.toImage().pixelColor(preview.width() / 2, preview.height() / 2), QColor(0x12, 0xAB, 0x35));
        // One millisecond short of the 500 ms pause. The hand-driven clock does not deliver
        // network traffic, so the short real wait after it gives a request sent too early the
        // chance to show up.
        clock.advance(499);
        QTest::qWait(50);
        EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/settings/app-preferences")).empty());
        EXPECT_EQ(rethemed.count(), 0);
        // The save goes at the pause; the theme once it has gone out.
        clock.advance(1);
        ASSERT_TRUE(eventually(
            [&] { return server.requestsTo(QStringLiteral("/api/v1/pos/settings/app-preferences")).size() == 1; }));
        ASSERT_TRUE(eventually([&] { return rethemed.count() >= 1; }));
        EXPECT_EQ(theme->primaryColor(), QColor(0x12, 0xAB, 0x35));
        // The whole body is compared: the same colour, now in capitals, under three keys and
        // nothing else.
        EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/settings/app-preferences"))[0].body,
                  QByteArray(R"({"brand_color":"#12AB35","primary_color":"#12AB35","seed_color":"#12AB35"})"));
        // The profile update goes out for any signed-in company, with its name and the colour only.
        ASSERT_TRUE(eventually([&] { return server.requestsTo(QStringLiteral("/api/v1/pos/settings/profile")).size() == 1; }));
        EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/settings/profile"))[0].body,
                  QByteArray(R"({"name":"Demo Mart","primary_color":"#12AB35"})"));
        // The page is closed before the next role signs in, so that each role gets a page of its
        // own.
        nav->pop();
    }

    // A page closed before the pause ends still gives the colour typed last to this device and the server.
    {
        // The hand-driven clock ended with the loop, so this part runs on real time. The cashier
        // signed in last and is still the user.
        auto* screen = show(new AppPreferencesScreen);
        server.clearRequests();
        auto* hex = field(screen, "customHex");
        hex->clear();
        QTest::keyClicks(hex, QStringLiteral("#0d9488"));
        // The page goes away right after the last key, long before half a second has passed, so
        // closing it must not drop the waiting colour.
        nav->pop();
        ASSERT_TRUE(eventually(
            [&] { return server.requestsTo(QStringLiteral("/api/v1/pos/settings/app-preferences")).size() == 1; }));
        EXPECT_EQ(theme->primaryColor(), QColor(0x0D, 0x94, 0x88));
    }

    // A preset goes out at once; a refused preferences save falls back to the brand colour route.
    demo->setAppPreferencesFailure(true);
    auto* screen = show(new AppPreferencesScreen);
    server.clearRequests();
    click(field<QAbstractButton>(screen, "presetSwatch-7C3AED"));
    ASSERT_TRUE(eventually([&] { return server.requestsTo(QStringLiteral("/api/v1/pos/settings/brand-color")).size() == 1; }));
    // The preferences route was tried once before the brand colour route took over, so the refusal
    // does not lead to repeated attempts.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/settings/app-preferences")).size(), 1u);
    // The device keeps the colour even though the preferences route refused it.
    EXPECT_EQ(prefs->readText(QString::fromLatin1(ThemeProvider::primaryColorKey)), QStringLiteral("#7C3AED"));
    // A radio row sets the holder at once.
    static_cast<ClickableFrame*>(field<QWidget>(screen, "dock-top"))->onClick();
    // The page changes the very provider that addProviders handed in, so the new position can be
    // read from it without waiting.
    EXPECT_EQ(navDock->position(), NavDockPosition::top);
}

TEST_F(TenantSettingsScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    signInAsOwner();
    run(providers->bootstrap().refresh(QStringLiteral("en"), *api));
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            // The size is set before the screen is opened, so the first layout already uses it.
            window->resize(size);
            // Gives "-1280x800-light" for the first round, so a file is called
            // settings-tab0-1280x800-light. Two modes, two sizes and eight pictures each make 32
            // names, none of them used twice.
            const QString suffix = QStringLiteral("-%1x%2-%3").arg(size.width()).arg(size.height()).arg(mode);
            TenantSettingsScreen* screen = openSettings();
            for (int tab = 0; tab < 5; ++tab) {
                screen->tabBar()->setCurrentIndex(tab);
                // Gives the newly chosen tab time to lay itself out and paint before the picture
                // is taken.
                QTest::qWait(50);
                shoot(QStringLiteral("settings-tab%1").arg(tab) + suffix);
            }
            auto* profileScroll = child<QScrollArea>(screen, QStringLiteral("profileScroll"));
            // The loop above ended on the last tab, so the profile tab is brought back before it
            // is scrolled to its lower end.
            screen->tabBar()->setCurrentIndex(0);
            profileScroll->verticalScrollBar()->setValue(profileScroll->verticalScrollBar()->maximum());
            shoot(QStringLiteral("settings-tab0-lower") + suffix);
            field<ClickableFrame>(screen->financialTab(), "paymentMethodsLink")->onClick();
            auto* methods = qobject_cast<PaymentMethodsScreen*>(nav->top());
            // Without this wait the picture could show the page before its four methods have
            // arrived.
            ASSERT_TRUE(eventually([&] { return methods->methods().size() == 4; }));
            shoot(QStringLiteral("payment-methods") + suffix);
            // Two pages are open at this point, the payment methods and the settings screen below
            // it. Both are closed, so that each size begins with the same stack.
            nav->pop();
            nav->pop();
            show(new AppPreferencesScreen);
            shoot(QStringLiteral("app-preferences") + suffix);
            nav->pop();
        }
    }
}

} // namespace
