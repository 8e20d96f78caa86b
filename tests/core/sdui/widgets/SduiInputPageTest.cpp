/*
 * Drives server-described pages through their real widgets with simulated clicks and keys, then
 * checks what the server received and what the page shows. The tests share the window, navigator,
 * theme and server that come from the fixture, and find widgets by object name or by looking for a
 * visible dialog of a given type. Pickers, sheets and page reloads finish later than the click
 * that starts them, so a step that depends on one polls with eventually before going on. One test
 * fills a form and compares its request body, two follow a search reload and a top-up sheet, and
 * the last saves pictures for each theme and window size.
 */
#include "SduiPageFixture.h"
#include "support/ManualTickers.h"
#include "support/Screenshots.h"

#include "core/config/ThemeMode.h"
#include "core/sdui/widgets/SduiColorDialog.h"
#include "core/sdui/widgets/SduiColorPickerField.h"
#include "core/sdui/widgets/SduiColorSwatch.h"
#include "core/sdui/widgets/SduiCreatableSelect.h"
#include "core/sdui/widgets/SduiDateTimeDialog.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/sdui/widgets/SduiScrollArea.h"
#include "core/sdui/widgets/SduiSearchableOptionSheet.h"
#include "core/sdui/widgets/SduiStepper.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/sdui/SduiStepCounter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

namespace {

const QString kOnboarding = QStringLiteral("/api/tenant/views/customer-onboarding");
// Requests to this path are what tells a refused submission (none recorded) from an accepted one.
const QString kSubmit = QStringLiteral("/api/tenant/sample/submit");

// Finds an open dialog or sheet without knowing whether it is a window of its own or sits inside
// another one: each visible top-level widget is tried itself first, then its first descendant of
// type T. Only that first descendant is tested for visibility; if it is hidden, the search moves
// on to the next window. A null result means nothing was found, which callers also use to wait for
// a dialog to go away.
template <typename T>
T* shownTop()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* widget = qobject_cast<T*>(top))
            return widget;
        if (T* child = top->findChild<T*>(); child && child->isVisible())
            return child;
    }
    return nullptr;
}

// Adds lookups by field name, a date picker driver and a theme switch to the page fixture. Field
// lookups search the whole window rather than one page, so they need the page under test to be the
// one on show.
class SduiInputPageTest : public SduiPageFixture {
protected:
    // T must match the widget behind the field, for example QLineEdit for "email" but QPushButton
    // for "country", which opens a sheet. The name is appended to a fixed prefix, so "email" looks
    // up "sduiField_email".
    template <typename T = QWidget>
    T* field(const QString& name) const
    {
        return find<T>(window.get(), QStringLiteral("sduiField_") + name);
    }

    // Picks a date (and a time) in the pickers a date/time row opens.
    void pick(const QString& name, QDate date, std::optional<QTime> time)
    {
        // The function returns void because the ASSERT macros leave it with a plain return.
        auto* row = field<QPushButton>(name);
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton);
        SduiDateTimeDialog* dialog = nullptr;
        // The lambda stores the dialog it finds, so the pointer is set as soon as the wait
        // succeeds.
        ASSERT_TRUE(eventually([&] { return (dialog = shownTop<SduiDateTimeDialog>()) != nullptr; }));
        dialog->calendar()->setSelectedDate(date);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        if (time) {
            // The date dialog may still be showing after its OK click and has the same type, so
            // the wait also checks for time mode. Without that check the hour and minute could be
            // set on the wrong dialog.
            ASSERT_TRUE(eventually([&] { return (dialog = shownTop<SduiDateTimeDialog>()) && dialog->mode() == SduiDateTimeDialog::Mode::time; }));
            dialog->hourBox()->setValue(time->hour());
            dialog->minuteBox()->setValue(time->minute());
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        }
        // Waits until no picker is visible, so a following pick cannot mistake this dialog for its
        // own.
        ASSERT_TRUE(eventually([&] { return shownTop<SduiDateTimeDialog>() == nullptr; }));
        // The pick is written once the picker's answer has been taken.
        const std::string key = name.toStdString();
        // The top page is looked up again on each poll instead of being kept from before the pick.
        // Only the presence of the key is checked, not its value; the request body comparison
        // covers the value.
        ASSERT_TRUE(eventually([&] {
            const DynamicSchemaPage* page = qobject_cast<DynamicSchemaPage*>(nav->top());
            return page && json::find(*page->formValues(), std::string_view(key));
        }));
    }

    void applyTheme(ThemeMode mode)
    {
        // Palette and style sheet are set on the application, so they reach dialogs as well as the
        // main window and stay in force until something resets them.
        theme->setThemeMode(mode);
        const AppTheme look = mode == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide) : theme->lightTheme(AppPageTransition::slide);
        qApp->setPalette(look.palette());
        qApp->setStyleSheet(look.styleSheet());
    }
};

// The onboarding page through its real widgets: an empty submission is refused with every field's message,
// a filled one sends each value in the form its component writes.
TEST_F(SduiInputPageTest, AFormPageFilledThroughItsWidgetsSendsEveryValueInItsForm)
{
    DynamicSchemaPage* page = open(kOnboarding);
    ASSERT_TRUE(loaded(page));
    auto* submit = find<QPushButton>(page, QStringLiteral("sduiSubmitButton"));
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->text(), QStringLiteral("Save customer"));
    // The settled selects have written their starting values.
    ASSERT_TRUE(eventually([&] { return json::find(*page->formValues(), "source") && json::find(*page->formValues(), "country"); }));

    // Starts the record afresh, so an empty list for the submit path after the click shows that
    // the refused form sent nothing.
    server.clearRequests();
    QTest::mouseClick(submit, Qt::LeftButton);
    EXPECT_EQ(snackText(), DynamicSchemaPage::checkFieldsMessage);
    EXPECT_TRUE(server.requestsTo(kSubmit).empty());
    // Looks the label up anew on each call and gives an empty string when there is none, so
    // comparing with QString() accepts both a missing label and a blank one.
    const auto error = [&](const char* name) {
        auto* label = find<QLabel>(page, QStringLiteral("sduiError_") + QString::fromLatin1(name));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(error("full_name"), QStringLiteral("Full name is required."));
    EXPECT_EQ(error("email"), QStringLiteral("Email is required."));
    EXPECT_EQ(error("accepts_terms"), QStringLiteral("Customer accepts the store terms is required."));
    EXPECT_EQ(error("callback_at"), QStringLiteral("Call back at is required."));
    // Unlike the four fields above, the credit limit is expected to raise no message when the form
    // is submitted untouched.
    EXPECT_EQ(error("credit_limit"), QString());

    QTest::keyClicks(field<QLineEdit>(QStringLiteral("full_name")), QStringLiteral("Ada Lovelace"));
    QTest::keyClicks(field<QLineEdit>(QStringLiteral("email")), QStringLiteral("ada@example"));
    EXPECT_EQ(error("email"), QStringLiteral("That email address does not look right."));
    QTest::keyClicks(field<QLineEdit>(QStringLiteral("email")), QStringLiteral(".com"));
    QTest::keyClicks(field<QLineEdit>(QStringLiteral("phone")), QStringLiteral("+44 20 7946"));
    auto* credit = field<QLineEdit>(QStringLiteral("credit_limit"));
    // Selecting everything makes the typed digits replace the current text instead of being added
    // to it. 9000 exceeds the 5000.0 limit and shows the message; 1200.50 is within it and is
    // later expected as the string "1200.50", with its last zero kept.
    credit->selectAll();
    QTest::keyClicks(credit, QStringLiteral("9000"));
    EXPECT_EQ(error("credit_limit"), QStringLiteral("Value must be at most 5000.0."));
    credit->selectAll();
    QTest::keyClicks(credit, QStringLiteral("1200.50"));
    QTest::keyClicks(field<QPlainTextEdit>(QStringLiteral("notes")), QStringLiteral("Prefers oat milk"));

    auto* store = field<QComboBox>(QStringLiteral("home_store"));
    store->setFocus();
    // One key press moves the selection on by one entry without opening the list; the request is
    // expected to carry "Harbour Branch".
    QTest::keyClick(store, Qt::Key_Down);
    // The country list has 13 entries: the searchable select.
    auto* country = field<QPushButton>(QStringLiteral("country"));
    EXPECT_EQ(country->text(), QStringLiteral("Kenya"));
    QTest::mouseClick(country, Qt::LeftButton);
    SduiSearchableOptionSheet* options = nullptr;
    ASSERT_TRUE(eventually([&] { return (options = shownTop<SduiSearchableOptionSheet>()) != nullptr; }));
    QTest::keyClicks(options->filterField(), QStringLiteral("united"));
    // The filter must leave exactly one row, since the click below takes row 0 without checking
    // its text.
    ASSERT_EQ(options->list()->count(), 1);
    // Item views receive mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click must go there and not to the list itself.
    QTest::mouseClick(options->list()->viewport(), Qt::LeftButton, {}, options->list()->visualItemRect(options->list()->item(0)).center());
    ASSERT_TRUE(eventually([&] { return country->text() == QStringLiteral("United Kingdom"); }));

    auto* source = window->findChild<SduiCreatableSelect*>();
    source->comboBox()->setFocus();
    // Three steps down are expected to reach the entry that switches to free text, which the
    // assertion confirms before anything is typed. The spaces around " Trade fair " test trimming:
    // the request must hold "Trade fair".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(source->comboBox(), Qt::Key_Down);
    ASSERT_TRUE(source->isCustomMode());
    QTest::keyClicks(source->customField(), QStringLiteral(" Trade fair "));

    field<QAbstractButton>(QStringLiteral("accepts_terms"))->click();
    // One click is expected to leave this value false, whereas the same single click on the terms
    // box above leaves it true.
    field<QAbstractButton>(QStringLiteral("sms_offers"))->click();
    pick(QStringLiteral("birthday"), QDate(1990, 5, 17), std::nullopt);
    pick(QStringLiteral("callback_at"), QDate(2026, 12, 20), QTime(14, 30));
    auto* household = field<SduiStepCounter>(QStringLiteral("household_size"));
    QTest::mouseClick(household->plusButton(), Qt::LeftButton);
    // Pressing plus replaces the counter widget with a new one, so the second press has to wait
    // for a different pointer and use that widget. The old pointer is only compared here, never
    // dereferenced. The two presses should end at 3.
    ASSERT_TRUE(eventually([&] {
        auto* again = field<SduiStepCounter>(QStringLiteral("household_size"));
        return again && again != household;
    }));
    QTest::mouseClick(field<SduiStepCounter>(QStringLiteral("household_size"))->plusButton(), Qt::LeftButton);
    auto* colours = window->findChild<SduiColorPickerField*>();
    QTest::mouseClick(colours->swatches().at(1), Qt::LeftButton);
    const QList<QPushButton*> chips = window->findChildren<QPushButton*>(QStringLiteral("sduiChip_staff_ids"));
    ASSERT_EQ(chips.size(), 3);
    // Clicked in reverse on purpose: the request is expected to hold ["12","11"], the order of
    // selection and not the order of the chips.
    QTest::mouseClick(chips[1], Qt::LeftButton);
    QTest::mouseClick(chips[0], Qt::LeftButton);

    QTest::mouseClick(submit, Qt::LeftButton);
    // On failure the current snack text is printed, which can show why the form was not sent.
    ASSERT_TRUE(eventually([&] { return !server.requestsTo(kSubmit).empty(); })) << snackText().toStdString();
    const json::Object body = server.requestsTo(kSubmit).at(0).jsonBody().as_object();
    // Values are compared as JSON text, so a string keeps its quotes and "3" or "true" without
    // inner quotes proves a number or boolean. A missing key reads as null and fails the
    // comparison instead of throwing.
    const auto sent = [&](const char* name) { return json::writeString(body.contains(name) ? body.at(name) : json::Value(nullptr)); };
    EXPECT_EQ(sent("full_name"), QStringLiteral(R"("Ada Lovelace")"));
    EXPECT_EQ(sent("email"), QStringLiteral(R"("ada@example.com")"));
    EXPECT_EQ(sent("phone"), QStringLiteral(R"("+44 20 7946")"));
    EXPECT_EQ(sent("credit_limit"), QStringLiteral(R"("1200.50")"));
    // The test never edits this field, so this checks that a value already in the form is sent
    // along with the typed ones.
    EXPECT_EQ(sent("member_code"), QStringLiteral(R"("MBR-20931")"));
    EXPECT_EQ(sent("notes"), QStringLiteral(R"("Prefers oat milk")"));
    EXPECT_EQ(sent("home_store"), QStringLiteral(R"("Harbour Branch")"));
    EXPECT_EQ(sent("country"), QStringLiteral(R"("gb")"));
    EXPECT_EQ(sent("source"), QStringLiteral(R"("Trade fair")"));
    EXPECT_EQ(sent("accepts_terms"), QStringLiteral("true"));
    EXPECT_EQ(sent("sms_offers"), QStringLiteral("false"));
    EXPECT_EQ(sent("birthday"), QStringLiteral(R"("1990-05-17")"));
    EXPECT_EQ(sent("callback_at"), QStringLiteral(R"("2026-12-20 14:30")"));
    EXPECT_EQ(sent("household_size"), QStringLiteral("3"));
    EXPECT_EQ(sent("card_color"), QStringLiteral(R"("#10B981")"));
    EXPECT_EQ(sent("staff_ids"), QStringLiteral(R"(["12","11"])"));
    ASSERT_TRUE(eventually([&] { return snackText() == QStringLiteral("Sample saved."); }));
}

// The search page reloads itself with the search text encoded exactly, once per search.
TEST_F(SduiInputPageTest, TheSearchPageReloadsWithTheExactEncoding)
{
    ManualTickers time;
    const QString route = QStringLiteral("/api/tenant/sdui/product-search");
    DynamicSchemaPage* page = open(route);
    ASSERT_TRUE(loaded(page));
    // The first load used the same route; clearing it lets the count below cover the reload alone.
    server.clearRequests();
    auto* search = field<QLineEdit>(QStringLiteral("search"));
    ASSERT_TRUE(search);
    // The trailing space is deliberate: the query must be "search=red%20shoes", with the end
    // trimmed and the inner space written as %20 rather than a plus sign.
    QTest::keyClicks(search, QStringLiteral("red shoes "));
    QTest::keyClick(search, Qt::Key_Return);
    time.advance(1000);
    // The reload puts a new page object on top of the navigator, so the wait is for a loaded page
    // that differs from the first one.
    ASSERT_TRUE(eventually([&] {
        auto* top = qobject_cast<DynamicSchemaPage*>(nav->top());
        return top && top != page && loaded(top);
    }));
    const auto asked = server.requestsTo(route);
    // Return was pressed and the manual clock then moved on by 1000, so a second, delayed search
    // for the same text would show up here as an extra request.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rawQuery, QByteArray("search=red%20shoes"));
    auto* top = qobject_cast<DynamicSchemaPage*>(nav->top());
    EXPECT_EQ(json::readString(*top->schema(), "search"), QStringLiteral("red shoes"));
    EXPECT_EQ(find<QLineEdit>(top, QStringLiteral("sduiField_search"))->text(), QStringLiteral("red shoes"));
    EXPECT_TRUE(texts(top).contains(QStringLiteral("No products matched")));
}

// The empty wallet list's "+ Top-up" opens the server's top-up form.
TEST_F(SduiInputPageTest, TheEmptyWalletListOpensTheTopUpForm)
{
    DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/wallet-activity"));
    ASSERT_TRUE(loaded(page));
    auto* topUp = find<QPushButton>(page, QStringLiteral("sduiListEmptyAction"));
    ASSERT_TRUE(topUp);
    QTest::mouseClick(topUp, Qt::LeftButton);
    SduiDynamicFormSheet* form = nullptr;
    // The sheet can be visible while its form is still loading, so title and fields are read only
    // after isLoading turns false.
    ASSERT_TRUE(eventually([&] { return (form = shownTop<SduiDynamicFormSheet>()) && !form->isLoading(); }));
    EXPECT_EQ(form->title(), QStringLiteral("Top-up Wallet"));
    EXPECT_EQ(form->fields().size(), 4u);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/tenant/loyalty/forms/topup")).size(), 1u);
    AdaptiveSheetHost::close(form);
}

// The onboarding form with every input kind and its messages showing, the wizard and the record list, light
// and dark, at both window sizes, top and bottom.
TEST_F(SduiInputPageTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two themes and two sizes give four passes of eight pictures each, 32 in all. The suffix
    // keeps the names apart, for example "onboarding_country_dark_1024x720".
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        applyTheme(mode);
        const QString themeName = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            const QString suffix = QStringLiteral("%1_%2x%3").arg(themeName).arg(size.width()).arg(size.height());
            DynamicSchemaPage* page = open(kOnboarding);
            ASSERT_TRUE(loaded(page));
            // Unfinished entries, followed by a submission, put messages for malformed input on
            // the page alongside those for empty fields.
            QTest::keyClicks(field<QLineEdit>(QStringLiteral("email")), QStringLiteral("ada@"));
            QTest::keyClicks(field<QLineEdit>(QStringLiteral("phone")), QStringLiteral("12"));
            QTest::mouseClick(find<QPushButton>(page, QStringLiteral("sduiSubmitButton")), Qt::LeftButton);
            // The short waits run the event loop so that pending layout and painting are done
            // before the picture is taken.
            QTest::qWait(50);
            auto* scroll = page->findChild<SduiScrollArea*>();
            screenshots::save(window.get(), QStringLiteral("onboarding_errors_top_") + suffix);
            // Scrolls by a little less than the window height: 640 at 800 high, 560 at 720. The
            // scroll bar clamps the value if the page is shorter than that.
            scroll->verticalScrollBar()->setValue(size.height() - 160);
            QTest::qWait(30);
            screenshots::save(window.get(), QStringLiteral("onboarding_errors_middle_") + suffix);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QTest::qWait(30);
            screenshots::save(window.get(), QStringLiteral("onboarding_errors_bottom_") + suffix);

            QTest::mouseClick(field<QPushButton>(QStringLiteral("country")), Qt::LeftButton);
            QTest::qWait(80);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("onboarding_country_") + suffix);
            // Each dialog is closed before the next one opens, so it does not appear in later
            // pictures. The null check skips closing when nothing was found.
            if (auto* sheet = shownTop<SduiSearchableOptionSheet>())
                AdaptiveSheetHost::close(sheet);
            QTest::mouseClick(window->findChild<SduiColorPickerField*>()->customRow(), Qt::LeftButton);
            QTest::qWait(80);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("onboarding_colour_") + suffix);
            if (auto* dialog = shownTop<SduiColorDialog>())
                dialog->reject();
            QTest::mouseClick(field<QPushButton>(QStringLiteral("callback_at")), Qt::LeftButton);
            QTest::qWait(80);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("onboarding_date_") + suffix);
            if (auto* dialog = shownTop<SduiDateTimeDialog>())
                dialog->reject();
            QTest::qWait(30);

            DynamicSchemaPage* wizard = open(QStringLiteral("/api/tenant/views/loyalty-signup-wizard"));
            ASSERT_TRUE(loaded(wizard));
            // Next is pressed with no field filled in, so the picture shows how the wizard
            // responds to an untouched first step.
            QTest::mouseClick(find<QPushButton>(wizard, QStringLiteral("sduiStepNext")), Qt::LeftButton);
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("wizard_") + suffix);
            DynamicSchemaPage* list = open(QStringLiteral("/api/tenant/views/wallet-activity"));
            ASSERT_TRUE(loaded(list));
            QTest::qWait(50);
            screenshots::save(window.get(), QStringLiteral("wallet_list_") + suffix);
        }
    }
    // Undoes applyTheme, whose settings belong to the application and would otherwise carry over
    // into tests run later in the same process.
    qApp->setStyleSheet(QString());
    qApp->setPalette(QPalette());
}

} // namespace
