/*
 * These tests build a cash field from JSON, type into it or click its quick amounts, and compare
 * three results that must agree: the form value, the change label and the checked chip. The form
 * values belong to the host, and the field writes its amount there under its name as a string with
 * two decimals. The first write comes only after build() has returned, so a test that reads the
 * first value waits for it. The rule that turns a JSON value into a number is checked on its own
 * at the end.
 */
#include "ComponentHost.h"

#include "core/sdui/widgets/SduiCashTenderedField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The value is returned as JSON text, so a string keeps its quotes and cannot be mistaken for a
// number. An absent key gives a marker instead of failing, which lets a waiting test ask before
// the first write.
QString formValue(const ComponentHost& host, const char* key)
{
    const json::Value* value = json::find(*host.formValues, key);
    return value ? json::writeString(*value) : QStringLiteral("<absent>");
}

// A checked chip gets a "*" after its caption, so one list comparison covers order, captions and
// selection.
QStringList chipTexts(const ComponentHost& host)
{
    QStringList out;
    for (QPushButton* chip : host.window->findChildren<QPushButton*>(QStringLiteral("sduiCashQuickChip")))
        out << chip->text() + (chip->isChecked() ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

TEST(SduiCashTenderedFieldTest, TheAmountGoesToThePageWithTwoDecimalsAsTyped)
{
    ComponentHost host;
    // The total may be a formatted string: "$1,000" counts as 1000 in the change worked out below.
    host.build(R"({"type": "cash_tendered_field", "name": "cash", "total": "$1,000"})");
    // The first value is written once the field stands on the page.
    ASSERT_TRUE(eventually([&] { return formValue(host, "cash") == QLatin1String("\"0.00\""); }));
    auto* input = host.find<QLineEdit>(QStringLiteral("sduiCashTenderedInput"));
    auto* change = host.find<QLabel>(QStringLiteral("sduiCashChangeDue"));
    ASSERT_TRUE(input && change);
    EXPECT_EQ(change->text(), QStringLiteral("$0.00"));

    // The keys arrive one by one and the form value follows each of them. At the end 1250.50 less
    // 1000 leaves 250.50 of change. The input keeps the text exactly as typed; only the form value
    // is normalised.
    QTest::keyClicks(input, QStringLiteral("$1,250.5"));
    EXPECT_EQ(formValue(host, "cash"), QStringLiteral("\"1250.50\""));
    EXPECT_EQ(input->text(), QStringLiteral("$1,250.5"));
    EXPECT_EQ(change->text(), QStringLiteral("$250.50"));

    // Below the amount due there is no change; text that is no amount counts as nothing handed over.
    input->selectAll();
    // The selected text is replaced by the first key. 999 is 1 below the total, and the label
    // shows zero rather than a negative amount.
    QTest::keyClicks(input, QStringLiteral("999"));
    EXPECT_EQ(change->text(), QStringLiteral("$0.00"));
    input->selectAll();
    // On the way "1" and "1.2" are valid amounts, so the result shows that the field falls back to
    // 0.00 and does not keep the last valid one.
    QTest::keyClicks(input, QStringLiteral("1.2.3"));
    EXPECT_EQ(formValue(host, "cash"), QStringLiteral("\"0.00\""));
}

TEST(SduiCashTenderedFieldTest, QuickAmountsFillTheFieldAndShowTheChange)
{
    ComponentHost host;
    // Without a "name" the form key is "tendered". The currency is put before the amount as it
    // stands, so its trailing space is what separates "KES" from the number.
    host.build(R"({"type": "cash_tendered_field", "total": 47.5, "currency": "KES ", "initial_value": "20",
                   "quick_cash": [47.5, 50, "100"]})");
    ASSERT_TRUE(eventually([&] { return formValue(host, "tendered") == QLatin1String("\"20.00\""); }));
    // 47.5 equals the total and is captioned "EXACT"; the string "100" works like a number. No
    // chip is checked, because the initial 20.00 matches none of them.
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT", "KES 50.00", "KES 100.00"}));
    auto chips = host.window->findChildren<QPushButton*>(QStringLiteral("sduiCashQuickChip"));
    QTest::mouseClick(chips.at(1), Qt::LeftButton);
    auto* input = host.find<QLineEdit>(QStringLiteral("sduiCashTenderedInput"));
    EXPECT_EQ(input->text(), QStringLiteral("50.00"));
    // The cursor goes behind the last of the five characters of "50.00", which is filled in
    // without the currency.
    EXPECT_EQ(input->cursorPosition(), 5);
    EXPECT_EQ(formValue(host, "tendered"), QStringLiteral("\"50.00\""));
    // 50.00 handed over for 47.50 leaves 2.50.
    EXPECT_EQ(host.find<QLabel>(QStringLiteral("sduiCashChangeDue"))->text(), QStringLiteral("KES 2.50"));
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT", "KES 50.00*", "KES 100.00"}));
    // The chip pointers found before the first click are used again here, so the field has to keep
    // its chips and change only their checked state.
    QTest::mouseClick(chips.at(0), Qt::LeftButton);
    EXPECT_EQ(formValue(host, "tendered"), QStringLiteral("\"47.50\""));
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT*", "KES 50.00", "KES 100.00"}));
}

// A salon or repair checkout whose total has a fraction of a cent (18.50 at 8.875 %): the quick amount of the
// total as shown is the exact amount, and handing it over leaves no change; a cent more is a cent of change.
TEST(SduiCashTenderedFieldTest, TheTotalAsShownIsTheExactAmount)
{
    ComponentHost host;
    // 20.14 and 20.141875 are 0.001875 apart, so a comparison of the raw numbers would not caption
    // this chip "EXACT".
    host.build(R"({"type": "cash_tendered_field", "total": 20.141875, "quick_cash": [20.14, 50]})");
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT", "$50.00"}));
    auto chips = host.window->findChildren<QPushButton*>(QStringLiteral("sduiCashQuickChip"));
    QTest::mouseClick(chips.at(0), Qt::LeftButton);
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT*", "$50.00"}));
    auto* change = host.find<QLabel>(QStringLiteral("sduiCashChangeDue"));
    EXPECT_EQ(change->text(), QStringLiteral("$0.00"));
    auto* input = host.find<QLineEdit>(QStringLiteral("sduiCashTenderedInput"));
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("20.15"));
    EXPECT_EQ(change->text(), QStringLiteral("$0.01"));
}

// A quick list that repeats an amount (a round total and the total rounded up to 50) shows it once: one
// "EXACT", chosen alone.
TEST(SduiCashTenderedFieldTest, AnAmountTheQuickListRepeatsShowsOnce)
{
    ComponentHost host;
    // At two decimals 50, 50.0004 and the string "50" are all 50.00, so four entries leave two
    // chips.
    host.build(R"({"type": "cash_tendered_field", "total": 50, "currency": "$", "quick_cash": [50, 50.0004, "50", 200]})");
    ASSERT_TRUE(eventually([&] { return formValue(host, "tendered") == QLatin1String("\"0.00\""); }));
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT", "$200.00"}));
    QTest::mouseClick(host.window->findChildren<QPushButton*>(QStringLiteral("sduiCashQuickChip")).at(0), Qt::LeftButton);
    EXPECT_EQ(chipTexts(host), (QStringList{"EXACT*", "$200.00"}));
}

TEST(SduiCashTenderedFieldTest, TheNumberRule)
{
    struct Case {
        const char* value;
        double number;
    };
    // Each value is JSON text, so inner quotes make it a string. "$1,250.50" is read without its
    // sign and comma. Text that is no single number, an empty string and null all give 0 rather
    // than an error.
    const Case cases[] = {{"12.5", 12.5}, {"\"$1,250.50\"", 1250.5}, {"\"1.2.3\"", 0}, {"\"\"", 0}, {"null", 0}, {"\"abc\"", 0}};
    for (const Case& c : cases) {
        const json::Value value = json::parse(std::string_view(c.value));
        EXPECT_DOUBLE_EQ(SduiCashTenderedField::numberOf(&value), c.number) << c.value;
    }
    // json::find returns a null pointer for a missing key, and that counts as 0 as well.
    EXPECT_DOUBLE_EQ(SduiCashTenderedField::numberOf(nullptr), 0);
}
