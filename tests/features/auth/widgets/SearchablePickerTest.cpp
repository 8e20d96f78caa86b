/*
 * Drives a picker field and the sheet it opens, from the shown text through search and choice to
 * validation. A click on the field opens the sheet, typing narrows its list, and choosing an entry
 * sets the picker's value, emits changed and closes the sheet. Each test starts from a currency
 * picker set to USD in a visible window.
 */
#include "features/auth/RegistrationLocaleOptions.h"
#include "features/auth/widgets/PickerSheet.h"
#include "features/auth/widgets/SearchablePicker.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

class SearchablePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1024, 720);
        picker = new SearchablePicker(0xef63, QStringLiteral("Currency"), RegistrationLocaleOptions::currencies(),
                                      QStringLiteral("USD"), {}, &window);
        picker->setGeometry(20, 20, 400, 70);
        window.show();
    }
    // Clicks the field's button, whose object name ends in the picker's label. Callers assert the
    // result, since it is null if no sheet opened.
    PickerSheet* openSheet()
    {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("picker_Currency")), Qt::LeftButton);
        return picker->sheet();
    }

    QWidget window;
    // Owned by the window, its parent, so it is not deleted here.
    SearchablePicker* picker = nullptr;
};

TEST_F(SearchablePickerTest, ShowsTheLabelOfItsValue)
{
    EXPECT_EQ(picker->shownText(), QStringLiteral("USD \u2014 US Dollar"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("pickerText"))->text(), QStringLiteral("USD \u2014 US Dollar"));
    // A value that matches no option is shown as it is, not as blank.
    SearchablePicker unknown(0xef63, QStringLiteral("Zone"), {}, QStringLiteral("Mars/Base"));
    EXPECT_EQ(unknown.shownText(), QStringLiteral("Mars/Base"));
}

TEST_F(SearchablePickerTest, SearchClearAndChoose)
{
    PickerSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    auto* search = sheet->findChild<QLineEdit*>(QStringLiteral("pickerSearch"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search currency"));
    EXPECT_EQ(sheet->listedValues().size(), 54);
    auto* list = sheet->findChild<QListWidget*>(QStringLiteral("pickerList"));
    ASSERT_TRUE(list->currentItem() || !list->selectedItems().isEmpty());
    // The user role holds the value, here the code; the item's text is not what is compared.
    EXPECT_EQ(list->selectedItems().at(0)->data(Qt::UserRole).toString(), QStringLiteral("USD"));

    // Blanks around the search text and its letter case must not matter.
    QTest::keyClicks(search, QStringLiteral("  EuR "));
    EXPECT_EQ(sheet->listedValues(), QStringList{QStringLiteral("EUR")});
    // Emptied first, or "zzz" would be added to the earlier search.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("zzz"));
    EXPECT_TRUE(sheet->listedValues().isEmpty());
    EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("pickerNoMatches"))->isVisibleTo(sheet));
    auto* clear = sheet->findChild<QAction*>(QStringLiteral("pickerClear"));
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->isVisible());
    // The clear action empties the search and so brings back all 54 entries; it then hides itself,
    // having nothing left to clear.
    clear->trigger();
    EXPECT_EQ(search->text(), QString());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(sheet->listedValues().size(), 54);

    QSignalSpy changed(picker, &SearchablePicker::changed);
    QTest::keyClicks(search, QStringLiteral("rupee"));
    ASSERT_GE(list->count(), 1);
    // Item views take their mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(picker->value(), QStringLiteral("INR"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("INR"));
    // Gives the event loop time to finish removing the closed sheet.
    QTest::qWait(20);
    EXPECT_FALSE(picker->sheet());
}

TEST_F(SearchablePickerTest, DismissingChangesNothing)
{
    QSignalSpy changed(picker, &SearchablePicker::changed);
    PickerSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClick(sheet->findChild<QLineEdit*>(QStringLiteral("pickerSearch")), Qt::Key_Escape);
    EXPECT_EQ(picker->value(), QStringLiteral("USD"));
    EXPECT_EQ(changed.count(), 0);

    // Opening again also checks that Escape left the picker usable.
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5)); // the backdrop above the sheet
    EXPECT_EQ(picker->value(), QStringLiteral("USD"));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SearchablePickerTest, ValidatorMessageUnderTheField)
{
    // The validator returns a message for a bad value and nullopt for a good one. This picker
    // starts with an empty value.
    SearchablePicker country(0xe80b, QStringLiteral("Country"), {{QStringLiteral("India (IN)"), QStringLiteral("IN")}},
                             QString(), [](const QString& v) -> std::optional<QString> {
                                 if (v.isEmpty())
                                     return QStringLiteral("Select a country");
                                 return std::nullopt;
                             });
    EXPECT_FALSE(country.validate());
    EXPECT_EQ(country.findChild<QLabel*>(QStringLiteral("pickerError"))->text(), QStringLiteral("Select a country"));
    // With no value to show, the field shows its label.
    EXPECT_EQ(country.findChild<QLabel*>(QStringLiteral("pickerText"))->text(), QStringLiteral("Country"));
}
