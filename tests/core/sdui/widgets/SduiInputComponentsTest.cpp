/*
 * Builds form inputs and lists from JSON descriptions, drives them with simulated keys and clicks,
 * and compares what reaches the page. A description passes through `build()`, the resulting
 * widgets are looked up by object name (mostly a prefix plus the field's "name"), and the outcome
 * is read from the shared form values, the error labels, the form's `validate()` and the list of
 * dispatched actions. Values meant to count as already stored have to be in the form values before
 * `build()`. Results that arrive later are awaited with `eventually`, while the search bar's pause
 * is stepped by hand with `ManualTickers`.
 */
#include "ComponentHost.h"
#include "support/ManualTickers.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiFormState.h"
#include "core/sdui/SduiGenericListModel.h"
#include "core/sdui/widgets/SduiColorDialog.h"
#include "core/sdui/widgets/SduiColorPickerField.h"
#include "core/sdui/widgets/SduiColorSwatch.h"
#include "core/sdui/widgets/SduiCreatableSelect.h"
#include "core/sdui/widgets/SduiDateTimeDialog.h"
#include "core/sdui/widgets/SduiDateTimeField.h"
#include "core/sdui/widgets/SduiDynamicList.h"
#include "core/sdui/widgets/SduiHsvSlider.h"
#include "core/sdui/widgets/SduiMultiSelectField.h"
#include "core/sdui/widgets/SduiSearchBar.h"
#include "core/sdui/widgets/SduiSearchableOptionSheet.h"
#include "core/sdui/widgets/SduiSearchableSelect.h"
#include "core/sdui/widgets/SduiStepper.h"
#include "core/sdui/widgets/SduiTextInput.h"
#include "core/sdui/widgets/SduiToggleRow.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiStepCounter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A host whose window also carries the page form, so that inputs register their checks.
struct FormHost : ComponentHost {
    // The base is constructed before `form`, so the window already exists when it is handed to the
    // form state. The form state in turn exists before the first `build()` call, which is what
    // lets `validate()` see the inputs built afterwards.
    FormHost(int width = 800, int height = 700) : ComponentHost(width, height), form(new SduiFormState(window.get())) {}

    // A key that was never written and a key holding null both come back as null, so `is_null()`
    // in the tests reads as "nothing was written". The value is returned as a copy and stays
    // usable after the form values change.
    json::Value value(const char* name) const
    {
        const json::Value* found = json::find(*formValues, name);
        return found ? *found : json::Value(nullptr);
    }
    // Gives the JSON text of the value, so that a whole array, its order included, can be compared
    // as one string such as ["Ben","Ann"].
    QString text(const char* name) const { return json::writeString(value(name)); }

    SduiFormState* form;
};

// Finds a visible widget of type T in whichever top-level window it sits, because dialogs and
// sheets open in windows of their own. With no name given the type alone decides, and the first
// match wins. Null means that nothing matching is visible; the tests wait for that null to know
// that a dialog has closed.
template <typename T>
T* shown(const QString& name = QString())
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // `findChildren` returns descendants only, so the window itself has to be tested
        // separately. Without this a dialog that is its own top-level window would not be found.
        if (auto* widget = qobject_cast<T*>(top); widget && (name.isEmpty() || widget->objectName() == name))
            return widget;
        // The visibility check is repeated for each child, since a visible window can hold hidden
        // widgets of the same type.
        for (T* child : top->findChildren<T*>(name)) {
            if (child->isVisible())
                return child;
        }
    }
    return nullptr;
}

// A bar that does not exist and a bar that is hidden both give an empty string, so comparing with
// a message also proves that the message is on screen.
QString snackText(QWidget* window)
{
    auto* bar = window->findChild<SnackBar*>(QStringLiteral("snackBar"));
    return bar && bar->isVisible() ? bar->text() : QString();
}

} // namespace

TEST(SduiInputComponentsTest, TextInputWritesAsTypedAndShowsItsRuleWhileTheUserWorks)
{
    FormHost host;
    (*host.formValues)["email"] = "ada";
    host.build(R"({"type": "text_input", "name": "email", "label": "Email", "keyboard_type": "email", "required": true,
                   "initial_value": "ignored"})");
    // The pattern leaves both its group and its character class open, so it is not a valid regular
    // expression.
    host.build(R"({"type": "text_input", "name": "code", "label": "Code", "pattern": "([a-z"})");
    auto* email = host.find<QLineEdit>(QStringLiteral("sduiField_email"));
    ASSERT_TRUE(email);
    // The stored value wins over "initial_value"; nothing is shown before the user changes the field.
    EXPECT_EQ(email->text(), QStringLiteral("ada"));
    auto* error = host.find<QLabel>(QStringLiteral("sduiError_email"));
    EXPECT_TRUE(error->isHidden());

    QTest::keyClicks(email, QStringLiteral("@x"));
    // The form value is read straight after the keys with no waiting, so a write delayed to a
    // later event would fail here.
    EXPECT_EQ(host.value("email"), json::Value("ada@x"));
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), QStringLiteral("Enter a valid email address."));
    QTest::keyClicks(email, QStringLiteral(".io "));
    // Written as typed, untrimmed; the trailing blank breaks the e-mail rule.
    EXPECT_EQ(host.value("email"), json::Value("ada@x.io "));
    EXPECT_FALSE(host.form->validate());
    QTest::keyClick(email, Qt::Key_Backspace);
    EXPECT_TRUE(error->isHidden());
    email->selectAll();
    QTest::keyClick(email, Qt::Key_Delete);
    EXPECT_EQ(error->text(), QStringLiteral("Email is required."));

    // A rule the server wrote badly is shown, never blocks.
    QTest::keyClicks(email, QStringLiteral("ada@x.io"));
    auto* code = host.find<QLineEdit>(QStringLiteral("sduiField_code"));
    QTest::keyClicks(code, QStringLiteral("abc"));
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiError_code"))->text(), QStringLiteral("This field has an invalid validation rule."));
    // The e-mail field was made valid again above, so this result depends on the code field alone:
    // it shows its error, yet the form passes.
    EXPECT_TRUE(host.form->validate());
}

// Contrasts two ways of locking a field: "read_only" leaves a read-only line with a copy button,
// while "disabled" switches the editor off. It also checks that Return sends the "submit_action"
// exactly as it was described.
TEST(SduiInputComponentsTest, TextInputCopiesSubmitsAndLocks)
{
    FormHost host;
    host.build(R"({"type": "text_input", "name": "member", "label": "Member", "read_only": true, "initial_value": "MBR-1"})");
    host.build(R"({"type": "text_input", "name": "q", "submit_action": {"type": "reload", "endpoint": "/x"}})");
    host.build(R"({"type": "text_input", "name": "pin", "is_password": true, "max_lines": 4})");
    host.build(R"({"type": "text_input", "name": "about", "max_lines": 4, "disabled": true})");
    auto* member = host.find<QLineEdit>(QStringLiteral("sduiField_member"));
    EXPECT_TRUE(member->isReadOnly());
    auto* copy = host.find<QToolButton>(QStringLiteral("sduiCopy_member"));
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("MBR-1"));
    EXPECT_EQ(snackText(host.window.get()), QStringLiteral("Copied to clipboard"));

    auto* query = host.find<QLineEdit>(QStringLiteral("sduiField_q"));
    QTest::keyClicks(query, QStringLiteral("oat"));
    QTest::keyClick(query, Qt::Key_Return);
    // The size is awaited before the first entry is read, because indexing an empty list would be
    // undefined. ASSERT ends the test here if nothing arrives.
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 1u; }));
    EXPECT_EQ(json::writeString(host.dispatched[0]), QStringLiteral(R"({"type":"reload","endpoint":"/x"})"));

    // Hidden characters keep one line; several lines give a multi-line editor.
    EXPECT_EQ(host.find<QLineEdit>(QStringLiteral("sduiField_pin"))->echoMode(), QLineEdit::Password);
    auto* about = host.find<QPlainTextEdit>(QStringLiteral("sduiField_about"));
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->isEnabled());
}

// Checks both sides of the limit, 12 and 13 options, and then the override in each direction:
// "searchable" false keeps 40 options in a plain combo box, and true makes two options searchable.
TEST(SduiInputComponentsTest, DropDownIsPlainUpToTwelveOptionsAndSearchableFromThirteen)
{
    // Builds the JSON list text for n options, with a separator before each one but the first:
    // `options(2)` gives ["Option 1", "Option 2"].
    const auto options = [](int n) {
        QString list;
        for (int i = 1; i <= n; ++i)
            list += QStringLiteral("%1\"Option %2\"").arg(i > 1 ? QStringLiteral(", ") : QString()).arg(i);
        return u'[' + list + u']';
    };
    FormHost host;
    // The bytes are kept in named variables because `constData()` points into the array and is
    // valid only as long as the array lives.
    const QByteArray twelve = QStringLiteral(R"({"type": "dropdown_select", "name": "twelve", "label": "Store", "required": true, "options": %1})").arg(options(12)).toUtf8();
    const QByteArray thirteen = QStringLiteral(R"({"type": "dropdown_select", "name": "thirteen", "options": %1})").arg(options(13)).toUtf8();
    const QByteArray forty = QStringLiteral(R"({"type": "dropdown_select", "name": "forty", "searchable": false, "options": %1})").arg(options(40)).toUtf8();
    // Here the options come as an object instead of a list; with two entries it would fall well
    // under the limit, so the searchable widget is due to the flag.
    const QByteArray few = R"({"type": "dropdown_select", "name": "few", "searchable": true, "options": {"m": "Male", "f": "Female"}})";
    host.build(twelve.constData());
    host.build(thirteen.constData());
    host.build(forty.constData());
    host.build(few.constData());
    auto* combo = host.find<QComboBox>(QStringLiteral("sduiField_twelve"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 12);
    EXPECT_TRUE(host.find<QComboBox>(QStringLiteral("sduiField_forty")));
    EXPECT_TRUE(qobject_cast<SduiSearchableSelect*>(host.find(QStringLiteral("sduiInput_thirteen"))));
    EXPECT_TRUE(qobject_cast<SduiSearchableSelect*>(host.find(QStringLiteral("sduiInput_few"))));

    // The first option shows without being written, and it satisfies the required rule.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Option 1"));
    EXPECT_TRUE(host.value("twelve").is_null());
    EXPECT_TRUE(host.form->validate());
    // Down moves the combo box from index 0 to index 1. This is the first change made by the user
    // and therefore the first write, which is why the value goes from null straight to "Option 2".
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(host.value("twelve"), json::Value("Option 2"));
}

// Opens the same field at 720 px and at 719 px, the two sides of the width at which the option
// list changes from a dialog to a bottom sheet. In between it checks filtering, choosing a row and
// closing without a choice.
TEST(SduiInputComponentsTest, SearchableSelectSettlesFiltersAndOpensAsDialogOrSheetByWidth)
{
    FormHost host(720, 700);
    host.build(R"({"type": "dropdown_select", "name": "category", "label": "Category", "searchable": true,
                   "options": [{"label": "Bakery", "value": "bak"}, {"label": "Accessories", "value": "acs"},
                               {"label": "Racks", "value": "rack-acc"}, {"label": "Dairy", "value": "dai"}]})");
    // Nothing stored and no "initial_value": the first option is written after the first frame.
    ASSERT_TRUE(eventually([&] { return !host.value("category").is_null(); }));
    EXPECT_EQ(host.value("category"), json::Value("bak"));
    auto* field = host.find<QPushButton>(QStringLiteral("sduiField_category"));
    EXPECT_EQ(field->text(), QStringLiteral("Bakery"));

    QTest::mouseClick(field, Qt::LeftButton);
    // The pointer is looked up again for each opening, since the sheet of an earlier opening may
    // be gone by then.
    SduiSearchableOptionSheet* sheet = nullptr;
    ASSERT_TRUE(eventually([&] { return (sheet = shown<SduiSearchableOptionSheet>()) != nullptr; }));
    EXPECT_EQ(sheet->window()->objectName() == QStringLiteral("adaptiveBottomSheet"), false) << "720 px wide opens a dialog";
    QTest::keyClicks(sheet->filterField(), QStringLiteral("ACC"));
    // The filter ignores case and looks at labels and values alike: "ACC" is found in the label
    // "Accessories" and, for "Racks", only in its value "rack-acc". The matches keep the order of
    // the options.
    ASSERT_EQ(sheet->filtered().size(), 2u);
    EXPECT_EQ(sheet->filtered()[0].label, QStringLiteral("Accessories"));
    EXPECT_EQ(sheet->filtered()[1].value, QStringLiteral("rack-acc"));
    // These keys are added to the text already there, so the filter becomes "ACCzzz", which no
    // label or value contains.
    QTest::keyClicks(sheet->filterField(), QStringLiteral("zzz"));
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("sduiOptionEmpty")));
    sheet->filterField()->clear();
    QListWidget* list = sheet->list();
    ASSERT_EQ(list->count(), 4);
    // `visualItemRect` is in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself. Row 3 is "Dairy" only because the filter was cleared first; the count of
    // 4 above makes sure of that.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    ASSERT_TRUE(eventually([&] { return host.value("category") == json::Value("dai"); }));
    EXPECT_EQ(field->text(), QStringLiteral("Dairy"));

    // Below 720 px the list comes up from the bottom.
    host.window->resize(719, 700);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return (sheet = shown<SduiSearchableOptionSheet>()) != nullptr; }));
    EXPECT_EQ(sheet->window()->objectName(), QStringLiteral("adaptiveBottomSheet"));
    // Closing the sheet is no choice: the value stays "dai" from the dialog before.
    QTest::mouseClick(sheet->findChild<QToolButton*>(QStringLiteral("sduiOptionClose")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return shown<SduiSearchableOptionSheet>() == nullptr; }));
    EXPECT_EQ(host.value("category"), json::Value("dai"));
}

// Steps the clock by hand to show that each key restarts a 350 ms pause, and that Return and the
// clear button search without waiting for it.
TEST(SduiInputComponentsTest, SearchBarSendsOneReloadPerPause)
{
    // Declared before the host, so it is in place when the search bar is built and is destroyed
    // only after the host.
    ManualTickers time;
    FormHost host;
    host.build(R"({"type": "search_bar", "target": "/api/tenant/products"})");
    auto* bar = qobject_cast<SduiSearchBar*>(host.find(QStringLiteral("sduiSearchBar")));
    ASSERT_TRUE(bar);
    QLineEdit* field = bar->field();

    // p, e, n in quick succession: each is written at once, one reload follows the pause after the last.
    QTest::keyClick(field, Qt::Key_P);
    EXPECT_EQ(host.value("search"), json::Value("p"));
    time.advance(200);
    QTest::keyClick(field, Qt::Key_E);
    EXPECT_EQ(host.value("search"), json::Value("pe"));
    time.advance(200);
    QTest::keyClick(field, Qt::Key_N);
    EXPECT_EQ(host.value("search"), json::Value("pen"));
    // The keys fell at 0, 200 and 400 ms. The pause counts from the last one, so nothing may go
    // out at 749 ms, and the next millisecond, 750, sends the single reload. Had the pause not
    // restarted, a reload would have gone out at 350 ms.
    time.advance(349);
    EXPECT_TRUE(host.dispatched.empty());
    time.advance(1);
    ASSERT_EQ(host.dispatched.size(), 1u);
    // The description names only a "target", yet the action carries the finished address under
    // three keys: "endpoint", "target" and "url". As the address had no query before, the search
    // text is joined with "?".
    EXPECT_EQ(json::writeString(host.dispatched[0]),
              QStringLiteral(R"({"type":"reload","endpoint":"/api/tenant/products?search=pen",)"
                             R"("target":"/api/tenant/products?search=pen","url":"/api/tenant/products?search=pen"})"));
    time.advance(2000);
    EXPECT_EQ(host.dispatched.size(), 1u);

    // Enter while the pause runs searches once, at once.
    host.dispatched.clear();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("red shoes "));
    EXPECT_TRUE(bar->isSearchPending());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(host.dispatched.size(), 1u);
    EXPECT_EQ(SduiAction::textOr(host.dispatched[0], "endpoint"), QStringLiteral("/api/tenant/products?search=red%20shoes"));
    // The text was typed as "red shoes " with a trailing blank; Return trims it both in the form
    // value and in the address, where the inner blank becomes %20.
    EXPECT_EQ(host.value("search"), json::Value("red shoes"));
    // Runs far beyond the 350 ms pause that was still pending when Return was pressed. A second
    // reload would appear here if Return had not ended that pause.
    time.advance(1000);
    EXPECT_EQ(host.dispatched.size(), 1u);

    // Clearing searches at once with an empty text.
    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    ASSERT_EQ(host.dispatched.size(), 2u);
    EXPECT_EQ(SduiAction::textOr(host.dispatched[1], "endpoint"), QStringLiteral("/api/tenant/products?search="));
    EXPECT_TRUE(field->text().isEmpty());
}

// Covers a bar that has its own "action": the search text then travels through the form values and
// not through the address. The last checks call `searchAction` directly, without a widget.
TEST(SduiInputComponentsTest, SearchBarWithAnActionOrAStoredText)
{
    ManualTickers time;
    FormHost host;
    (*host.formValues)["q"] = "stored text";
    // Both an "endpoint" and an "action" are given, and the dispatched action below shows that
    // "action" takes precedence. The "name" moves the text to the key "q", where the unnamed bar
    // in the previous test used "search".
    host.build(R"({"type": "search_bar", "name": "q", "endpoint": "/api/x?page=2",
                   "action": {"type": "filter_view", "endpoint": "/api/tenant/orders"}})");
    auto* bar = qobject_cast<SduiSearchBar*>(host.find(QStringLiteral("sduiSearchBar")));
    // The stored text fills the empty field after the first frame.
    ASSERT_TRUE(eventually([&] { return bar->field()->text() == QStringLiteral("stored text"); }));
    bar->field()->clear();
    QTest::keyClicks(bar->field(), QStringLiteral("  late  "));
    time.advance(350);
    ASSERT_EQ(host.dispatched.size(), 1u);
    // The action goes unchanged; the trimmed text is in the form values first.
    EXPECT_EQ(json::writeString(host.dispatched[0]), QStringLiteral(R"({"type":"filter_view","endpoint":"/api/tenant/orders"})"));
    EXPECT_EQ(host.value("q"), json::Value("late"));
    // This address already has a query, so the search is appended with "&" and "page=2" is kept.
    EXPECT_EQ(json::writeString(*SduiSearchBar::searchAction(json::parse(std::string_view(R"({"endpoint": "/api/x?page=2"})")).as_object(),
                                                             QStringLiteral("a b"))),
              QStringLiteral(R"({"type":"reload","endpoint":"/api/x?page=2&search=a%20b","target":"/api/x?page=2&search=a%20b","url":"/api/x?page=2&search=a%20b"})"));
    // A target made of blanks counts as no address at all, and `searchAction` then returns no
    // action.
    EXPECT_FALSE(SduiSearchBar::searchAction(json::parse(std::string_view(R"({"target": "  "})")).as_object(), QString()));
}

// Checks that a stored value and a missing one lead to different starting states, that each click
// writes a real boolean, and that "read_only" locks a switch but not a checkbox.
TEST(SduiInputComponentsTest, CheckboxAndSwitchWriteBooleans)
{
    FormHost host;
    (*host.formValues)["sms"] = "true";
    host.build(R"({"type": "checkbox", "name": "terms", "label": "Accept terms", "subtitle": "Needed", "required": true,
                   "read_only": true})");
    // The "initial_value" of true has no effect here, because the key already holds a stored
    // value, even though that value is a text.
    host.build(R"({"type": "toggle_switch", "name": "sms", "label": "SMS offers", "initial_value": true})");
    host.build(R"({"type": "toggle_switch", "name": "locked", "label": "Locked", "read_only": true, "initial_value": true})");
    auto* terms = host.find<QAbstractButton>(QStringLiteral("sduiField_terms"));
    auto* subtitle = host.find<QLabel>(QStringLiteral("sduiToggleSubtitle_terms"));
    EXPECT_FALSE(terms->isChecked());
    // `validate()` makes the required message appear although the user has not touched the
    // checkbox. The subtitle stays hidden until the box is ticked.
    EXPECT_FALSE(host.form->validate());
    auto* error = host.find<QLabel>(QStringLiteral("sduiError_terms"));
    EXPECT_EQ(error->text(), QStringLiteral("Accept terms is required."));
    EXPECT_TRUE(subtitle->isHidden());
    // "read_only" does not lock a checkbox.
    terms->click();
    EXPECT_EQ(host.value("terms"), json::Value(true));
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(subtitle->isHidden());

    // A stored text "true" is no boolean: the switch starts off.
    auto* sms = host.find<QAbstractButton>(QStringLiteral("sduiField_sms"));
    EXPECT_FALSE(sms->isChecked());
    QTest::mouseClick(sms, Qt::LeftButton);
    // Compared with a boolean on purpose: the stored text "true" is a different JSON value, so
    // this passes only once the click has replaced it.
    EXPECT_EQ(host.value("sms"), json::Value(true));
    auto* locked = host.find<QAbstractButton>(QStringLiteral("sduiField_locked"));
    EXPECT_TRUE(locked->isChecked());
    EXPECT_FALSE(locked->isEnabled());
}

// Takes one field through date and then time, once confirmed and once cancelled at the time step,
// and a second field through time alone. Nothing is written until the last dialog of a sequence is
// confirmed.
TEST(SduiInputComponentsTest, DateAndTimePicksAreWrittenInTheirForms)
{
    // Fixes the current time, so that the picker without a usable stored value opens at a known
    // 14:45. The setting is static and outlives the host, which is why the end of the test resets
    // it.
    SduiDateTimeField::setNowForTests(QDateTime(QDate(2026, 12, 15), QTime(14, 45)));
    FormHost host;
    (*host.formValues)["at"] = "2024-01-02 08:00";
    (*host.formValues)["alarm"] = "09:30";
    host.build(R"({"type": "date_time_picker", "name": "at", "label": "Call back", "mode": "date_time", "required": true})");
    host.build(R"({"type": "date_time_picker", "name": "alarm", "mode": "time"})");
    host.build(R"({"type": "date_time_picker", "name": "due", "required": true, "label": "Due"})");
    auto* row = host.find<QPushButton>(QStringLiteral("sduiField_at"));
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiDateTimeValue_at"))->text(), QStringLiteral("2024-01-02 08:00"));
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiDateTimeValue_due"))->text(), QStringLiteral("Tap to select"));
    // Only "due" fails: "at" is required too but has a stored value, and "alarm" is not required.
    EXPECT_FALSE(host.form->validate());
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiError_due"))->text(), QStringLiteral("Due is required."));

    // Date, then time: 3 March 2025 at 9:07.
    QTest::mouseClick(row, Qt::LeftButton);
    SduiDateTimeDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiDateTimeDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->date(), QDate(2024, 1, 2));
    dialog->calendar()->setSelectedDate(QDate(2025, 3, 3));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // The mode is part of the condition because the date dialog has the same type and could still
    // be visible; without it the wait might end on the wrong dialog.
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiDateTimeDialog>()) && dialog->mode() == SduiDateTimeDialog::Mode::time; }));
    EXPECT_EQ(dialog->time(), QTime(8, 0));
    dialog->hourBox()->setValue(9);
    dialog->minuteBox()->setValue(7);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // Hour 9 and minute 7 are written with leading zeros, so the picks give "2025-03-03 09:07".
    ASSERT_TRUE(eventually([&] { return host.value("at") == json::Value("2025-03-03 09:07"); }));

    // A date chosen but the time cancelled keeps the old value.
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiDateTimeDialog>()) != nullptr; }));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiDateTimeDialog>()) && dialog->mode() == SduiDateTimeDialog::Mode::time; }));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("sduiDateTimeCancel")), Qt::LeftButton);
    // Waits until no dialog is left before reading the value, so that a late write by the
    // cancelled sequence would not go unnoticed.
    ASSERT_TRUE(eventually([&] { return shown<SduiDateTimeDialog>() == nullptr; }));
    EXPECT_EQ(host.value("at"), json::Value("2025-03-03 09:07"));

    // A stored time alone is no date-time: the picker opens at the current time; 7:05 pm is 19:05.
    QTest::mouseClick(host.find<QPushButton>(QStringLiteral("sduiField_alarm")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiDateTimeDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->mode(), SduiDateTimeDialog::Mode::time);
    EXPECT_EQ(dialog->time(), QTime(14, 45));
    dialog->hourBox()->setValue(19);
    dialog->minuteBox()->setValue(5);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.value("alarm") == json::Value("19:05"); }));
    SduiDateTimeField::setNowForTests(std::nullopt);
}

// "Lost receipt" matches none of the options, so the select opens its custom text field with that
// text in it. The second select has nothing stored and shows the other starting path.
TEST(SduiInputComponentsTest, CreatableSelectStartsInCustomModeForAnUnknownValue)
{
    FormHost host;
    (*host.formValues)["reason"] = "Lost receipt";
    host.build(R"({"type": "creatable_select", "name": "reason", "label": "Reason", "required": true,
                   "options": [{"label": "Damaged", "value": "damaged"}, {"label": "Hidden", "value": "__custom__"}, "Expired"]})");
    host.build(R"({"type": "creatable_select", "name": "plain", "options": ["A", "B"]})");
    auto* select = qobject_cast<SduiCreatableSelect*>(host.find(QStringLiteral("sduiInput_reason")));
    ASSERT_TRUE(select);
    ASSERT_TRUE(eventually([&] { return select->isCustomMode(); }));
    // Three options are described but two presets remain, since the one whose value is
    // "__custom__" is left out. The combo box holds one entry more than the presets.
    EXPECT_EQ(select->presets().size(), 2u);
    EXPECT_EQ(select->comboBox()->count(), 3);
    EXPECT_EQ(select->customField()->text(), QStringLiteral("Lost receipt"));
    EXPECT_EQ(host.value("reason"), json::Value("Lost receipt"));
    // Nothing stored: the first preset is chosen and written.
    EXPECT_EQ(host.value("plain"), json::Value("A"));

    select->customField()->selectAll();
    QTest::keyClick(select->customField(), Qt::Key_Delete);
    EXPECT_EQ(host.value("reason"), json::Value(""));
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiError_reason"))->text(), QStringLiteral("Reason is required."));
    EXPECT_FALSE(host.form->validate());
    QTest::keyClicks(select->customField(), QStringLiteral(" Gift "));
    // Unlike the plain text input, which keeps blanks as typed, the custom field writes its text
    // trimmed: " Gift " becomes "Gift".
    EXPECT_EQ(host.value("reason"), json::Value("Gift"));
    EXPECT_TRUE(host.find<QLabel>(QStringLiteral("sduiError_reason"))->isHidden());
    EXPECT_TRUE(host.form->validate());
}

// Choosing Ben and then Ann gives ["Ben","Ann"], not the order of the options. A second click on
// Ben takes him out and leaves ["Ann"].
TEST(SduiInputComponentsTest, MultiSelectWritesTheIdsInTheOrderChosen)
{
    FormHost host;
    // The first field has no "name", and its chips and value are found under "staff_ids". The last
    // one has a text where a list of options belongs, and shows the empty label instead of chips.
    host.build(R"({"type": "form_fields", "fields": [
        {"type": "multi_select", "options": ["Ann", "Ben"]},
        {"type": "textarea", "name": "note"},
        {"type": "email", "name": "mail"},
        {"type": "multi_select", "name": "none", "options": "x"}]})");
    QList<QPushButton*> chips = host.window->findChildren<QPushButton*>(QStringLiteral("sduiChip_staff_ids"));
    ASSERT_EQ(chips.size(), 2);
    QTest::mouseClick(chips[1], Qt::LeftButton);
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(host.text("staff_ids"), QStringLiteral(R"(["Ben","Ann"])"));
    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_EQ(host.text("staff_ids"), QStringLiteral(R"(["Ann"])"));
    EXPECT_TRUE(chips[0]->isChecked());
    EXPECT_FALSE(chips[1]->isChecked());
    // A text area is four lines; "email" is no component type.
    EXPECT_TRUE(host.find<QPlainTextEdit>(QStringLiteral("sduiField_note")));
    EXPECT_FALSE(host.find(QStringLiteral("sduiField_mail")));
    EXPECT_TRUE(host.find<QLabel>(QStringLiteral("sduiChipsEmpty_none")));
}

// Compares three pickers: one without "presets", one with its own and one with an empty list. They
// show seven built-in swatches, the listed ones and none at all.
TEST(SduiInputComponentsTest, ColourPickerWritesUpperCaseHexOnlyWhenPicked)
{
    FormHost host;
    (*host.formValues)["accent"] = "FF6366F1";
    host.build(R"({"type": "color_picker", "name": "brand", "label": "Brand colour"})");
    host.build(R"({"type": "color_picker", "name": "accent", "presets": ["#6366f1", "#ff0000"]})");
    host.build(R"({"type": "color_picker", "name": "bare", "presets": [], "initial_value": "blue"})");
    QList<SduiColorPickerField*> pickers = host.window->findChildren<SduiColorPickerField*>();
    ASSERT_EQ(pickers.size(), 3);
    SduiColorPickerField* brand = pickers[0];
    ASSERT_EQ(brand->swatches().size(), 7u);
    EXPECT_EQ(brand->swatches()[1]->colourText(), QStringLiteral("#10b981"));
    QTest::mouseClick(brand->swatches()[1], Qt::LeftButton);
    // The swatch keeps its colour as "#10b981", but the written value is in upper case.
    EXPECT_EQ(host.value("brand"), json::Value("#10B981"));
    EXPECT_TRUE(brand->swatches()[1]->isChosen());
    EXPECT_FALSE(brand->swatches()[0]->isChosen());

    // An alpha byte in front is dropped; the stored value is not written back.
    SduiColorPickerField* accent = pickers[1];
    EXPECT_EQ(accent->current(), QStringLiteral("#6366F1"));
    EXPECT_TRUE(accent->swatches()[0]->isChosen());
    EXPECT_EQ(host.value("accent"), json::Value("FF6366F1"));
    EXPECT_TRUE(pickers[2]->swatches().empty());
    // "blue" is not a hex colour, so the picker shows this fallback; the same holds for nothing
    // being written, as no swatch was clicked.
    EXPECT_EQ(pickers[2]->current(), QStringLiteral("#1D4ED8"));

    // Pure red in the dialog: 0°, 100 %, 100 %; Cancel changes nothing; brightness 0 applied is black.
    QTest::mouseClick(accent->swatches()[1], Qt::LeftButton);
    QTest::mouseClick(accent->customRow(), Qt::LeftButton);
    SduiColorDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiColorDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->hueSlider()->readoutText(), QStringLiteral("0°"));
    EXPECT_EQ(dialog->saturationSlider()->readoutText(), QStringLiteral("100%"));
    EXPECT_EQ(dialog->brightnessSlider()->accessibleDescription(), QStringLiteral("Brightness 100%"));
    dialog->brightnessSlider()->moveTo(0.5);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return shown<SduiColorDialog>() == nullptr; }));
    // The brightness was moved to 0.5 before Cancel, so the value would be a darker red here if
    // the sliders wrote directly.
    EXPECT_EQ(host.value("accent"), json::Value("#FF0000"));
    QTest::mouseClick(accent->customRow(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return (dialog = shown<SduiColorDialog>()) != nullptr; }));
    // The readout shows whole degrees, so 210.4 reads as 210°.
    dialog->hueSlider()->moveTo(210.4);
    EXPECT_EQ(dialog->hueSlider()->readoutText(), QStringLiteral("210°"));
    // With brightness 0 the result is black whatever the hue and saturation, so the hue of 210 set
    // above leaves no trace in "#000000".
    dialog->brightnessSlider()->moveTo(0);
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.value("accent") == json::Value("#000000"); }));
    EXPECT_EQ(accent->current(), QStringLiteral("#000000"));
}

// Walks a two-step wizard forward, back and to its submission. Moving on is refused while required
// text inputs are blank, and the form values carry the typed text from one visit of a step to the
// next.
TEST(SduiInputComponentsTest, WizardBlocksOnMissingInputsAndSubmitsOnTheLastStep)
{
    FormHost host;
    // "steps" is a text and not a list, so there is nothing to walk through and the result is
    // marked as an empty element.
    QWidget* empty = host.build(R"({"type": "wizard", "steps": "none"})");
    EXPECT_TRUE(DynamicSchemaParser::isEmptyElement(empty));
    host.build(R"({"type": "stepper", "submit_action": {"type": "form_submit", "endpoint": "/api/enrol"},
                   "steps": [
                     {"title": "Contact", "components": [
                        {"type": "card", "children": [
                          {"type": "text_input", "name": "phone", "label": "Phone", "required": true},
                          {"type": "text_input", "name": "email", "label": "Email", "required": true}]},
                        {"type": "checkbox", "name": "terms", "label": "Terms", "required": true}]},
                     {"title": "Done", "subtitle": "Check and send", "components": [{"type": "text", "text": "All set"}]}]})");
    auto* wizard = host.window->findChild<SduiStepper*>();
    ASSERT_TRUE(wizard);
    auto* next = host.find<QPushButton>(QStringLiteral("sduiStepNext"));
    auto* back = host.find<QPushButton>(QStringLiteral("sduiStepBack"));
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiStepCounterText"))->text(), QStringLiteral("Step 1 of 2"));
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(next->text(), QStringLiteral("Next"));

    QTest::mouseClick(next, Qt::LeftButton);
    // Both inputs sit inside a card, so the check has to look into nested children. The labels are
    // listed in the order of the description, and the unticked checkbox is not among them.
    EXPECT_EQ(snackText(host.window.get()), QStringLiteral("Please complete: Phone, Email"));
    EXPECT_EQ(host.window->findChild<SnackBar*>(QStringLiteral("snackBar"))->background(), QColor(0xD3, 0x2F, 0x2F));
    EXPECT_EQ(wizard->currentIndex(), 0);
    // Blanks alone count as missing, so only "Phone" is named next. The blanks remain in the
    // field, which is why it later holds "   555".
    QTest::keyClicks(host.find<QLineEdit>(QStringLiteral("sduiField_phone")), QStringLiteral("   "));
    QTest::keyClicks(host.find<QLineEdit>(QStringLiteral("sduiField_email")), QStringLiteral("ada@x.io"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(snackText(host.window.get()), QStringLiteral("Please complete: Phone"));
    QTest::keyClicks(host.find<QLineEdit>(QStringLiteral("sduiField_phone")), QStringLiteral("555"));
    // The unticked required checkbox does not stop the wizard.
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(wizard->currentIndex(), 1);
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiStepCounterText"))->text(), QStringLiteral("Step 2 of 2"));
    EXPECT_EQ(next->text(), QStringLiteral("Submit"));
    EXPECT_TRUE(back->isVisible());
    // The inputs of the first step cannot be found while the second is shown, so a pointer to one
    // of them must not be kept across steps; look it up again after going back.
    EXPECT_FALSE(host.find(QStringLiteral("sduiField_phone")));

    // Back shows what was typed there, read from the form values.
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.find<QLineEdit>(QStringLiteral("sduiField_phone")) != nullptr; }));
    EXPECT_EQ(host.find<QLineEdit>(QStringLiteral("sduiField_phone"))->text(), QStringLiteral("   555"));
    QTest::mouseClick(next, Qt::LeftButton);

    // Submit: both buttons wait for the dispatch.
    host.hold = true;
    QTest::mouseClick(next, Qt::LeftButton);
    // `hold` was set before this click, so the dispatch stays open until `release()`. That leaves
    // time to see both buttons disabled and to try a second click, which must not send the action
    // again.
    ASSERT_EQ(host.dispatched.size(), 1u);
    EXPECT_EQ(json::writeString(host.dispatched[0]), QStringLiteral(R"({"type":"form_submit","endpoint":"/api/enrol"})"));
    EXPECT_TRUE(wizard->isSubmitting());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(host.dispatched.size(), 1u);
    host.release();
    ASSERT_TRUE(eventually([&] { return !wizard->isSubmitting(); }));
    EXPECT_TRUE(next->isEnabled());
    // Finishing the submission enables the button again but leaves the wizard on its last step.
    EXPECT_EQ(wizard->currentIndex(), 1);
}

// First checks the rules for choosing an action through static functions, without widgets, and
// then clicks a record and an empty list's button to see the same actions dispatched.
TEST(SduiInputComponentsTest, RecordListTapsAndEmptyState)
{
    // The text "detail" stands for an empty result, meaning that the record names no action of its
    // own.
    const auto tap = [](const char* record) {
        const std::optional<json::Object> action = SduiDynamicList::tapAction(json::parse(std::string_view(record)).as_object());
        return action ? json::writeString(*action) : QStringLiteral("detail");
    };
    EXPECT_EQ(tap(R"({"action": {"type": "navigate", "route": "x"}, "target": "t", "action_type": "modal_form"})"),
              QStringLiteral(R"({"type":"navigate","route":"x"})"));
    // The action type is matched without regard to case and written in lower case. In the record
    // before, a full "action" object took precedence over "target" and "action_type".
    EXPECT_EQ(tap(R"({"target": "api/forms/a", "action_type": "MODAL_FORM"})"), QStringLiteral(R"({"type":"modal_form","target":"api/forms/a"})"));
    // An "action_target" that is present but empty still hides "target", so no action results. The
    // next record has a target but no action type, which is not enough either.
    EXPECT_EQ(tap(R"({"action_target": "", "target": "t", "action_type": "modal_form"})"), QStringLiteral("detail"));
    EXPECT_EQ(tap(R"({"target": "t"})"), QStringLiteral("detail"));
    const auto empty = [](const char* state) { return json::writeString(SduiDynamicList::emptyAction(json::parse(std::string_view(state)).as_object())); };
    const QString topUp = QStringLiteral(R"({"type":"modal_form","target":"api/tenant/loyalty/forms/topup"})");
    // The top-up form is recognised by an English label, a Hindi label or the "action_key";
    // another label, such as "Refresh", falls back to a reload.
    EXPECT_EQ(empty(R"({"action_label": "+ Top-up"})"), topUp);
    EXPECT_EQ(empty(R"({"action_label": "टॉप-अप करें"})"), topUp);
    EXPECT_EQ(empty(R"({"action_label": "Add funds", "action_key": "topup_wallet"})"), topUp);
    EXPECT_EQ(empty(R"({"action_label": "Refresh"})"), QStringLiteral(R"({"type":"reload"})"));

    FormHost host;
    host.build(R"({"type": "list", "items": [{"name": "Grace", "action": {"type": "item_detail"}}, 7, {}]})");
    host.build(R"({"type": "list", "items": [], "empty_state": {"action_label": "+ Top-up"}})");
    auto* list = host.window->findChildren<SduiDynamicList*>().at(0);
    ASSERT_EQ(list->model()->recordCount(), 2);
    EXPECT_EQ(list->model()->card(SduiGenericListModel::firstRecordRow + 1).title, QStringLiteral("Record"));
    EXPECT_EQ(list->model()->card(SduiGenericListModel::firstRecordRow + 1).avatar, QStringLiteral("R"));
    // As tall as its cards: nothing to scroll.
    EXPECT_GE(list->view()->height(), list->view()->sizeHintForRow(1) + list->view()->sizeHintForRow(2));
    // Row 1 is Grace's card, as her action is the one that arrives. `visualRect` gives viewport
    // coordinates, so the click goes to the viewport.
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, list->view()->visualRect(list->model()->index(1)).center());
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 1u; }));
    EXPECT_EQ(json::writeString(host.dispatched[0]), QStringLiteral(R"({"type":"item_detail"})"));
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiListEmptyTitle"))->text(), QStringLiteral("No records found"));
    QTest::mouseClick(host.find<QPushButton>(QStringLiteral("sduiListEmptyAction")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return host.dispatched.size() == 2u; }));
    EXPECT_EQ(json::writeString(host.dispatched[1]), topUp);
}

// A stored 998.7 is cut down to 998, not rounded to 999. One click then reaches 999, where the
// counter stops although the description gives no maximum.
TEST(SduiInputComponentsTest, StepCounterWritesWholeNumbersWithinItsBounds)
{
    FormHost host;
    (*host.formValues)["qty"] = 998.7;
    host.build(R"({"type": "step_counter", "name": "qty"})");
    host.build(R"({"type": "step_counter", "name": "guests", "min": 1})");
    auto* qty = host.find<SduiStepCounter>(QStringLiteral("sduiField_qty"));
    ASSERT_TRUE(qty);
    EXPECT_EQ(qty->valueLabel()->text(), QStringLiteral("998"));
    QTest::mouseClick(qty->plusButton(), Qt::LeftButton);
    EXPECT_EQ(host.text("qty"), QStringLiteral("999"));
    // The write replaces the counter with a new widget, so the wait asks for a pointer other than
    // `qty`. The old pointer is only compared here and must not be dereferenced any more.
    ASSERT_TRUE(eventually([&] {
        auto* again = host.find<SduiStepCounter>(QStringLiteral("sduiField_qty"));
        return again && again != qty && !again->plusButton()->isEnabled();
    }));
    auto* guests = host.find<SduiStepCounter>(QStringLiteral("sduiField_guests"));
    // Nothing is stored for "guests", so it starts at its minimum of 1, and the minus button is
    // disabled from the beginning.
    EXPECT_EQ(guests->valueLabel()->text(), QStringLiteral("1"));
    EXPECT_FALSE(guests->minusButton()->isEnabled());
}
