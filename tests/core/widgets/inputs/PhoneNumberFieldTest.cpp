/*
 * Feeds a phone number field with stored numbers, keystrokes, pasted text and drop-down choices,
 * and checks the dial code, the text left in the input and the reports sent to the caller. The
 * field keeps the dial code apart from the local digits: a common code typed in front moves into
 * the drop-down, and the full number is the code followed by the digits. The harness records each
 * report as a triple of full number, local digits and code. Later tests cover a line edit lent by
 * the caller and right-to-left pages.
 */
#include "core/widgets/inputs/PhoneNumberField.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The arguments of one onChanged call. The full number is empty while there are no local digits,
// as in {"", "", "+44"}, and the local part holds digits only, even when the input shows brackets
// or blanks.
struct Report {
    QString full;
    QString local;
    QString dial;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this operator by the argument's type, so a failed comparison prints the three
// strings instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Report& r)
{
    return os << '{' << r.full.toStdString() << ", " << r.local.toStdString() << ", " << r.dial.toStdString() << '}';
}

// A field with its reports recorded.
struct PhoneFieldHarness {
    std::vector<Report> reports;
    // Destroyed before reports, as members go in reverse order, so a late report would still have
    // a vector to go to.
    std::unique_ptr<PhoneNumberField> field;

    explicit PhoneFieldHarness(PhoneNumberField::Options options)
    {
        // Replaces any callback the options came with. The lambda captures this, so the harness
        // must stay at the address where it was built.
        options.onChanged = [this](const QString& full, const QString& local, const QString& dial) {
            reports.push_back({full, local, dial});
        };
        field = std::make_unique<PhoneNumberField>(std::move(options));
        field->show();
    }

    QLineEdit* input() const { return field->lineEdit(); }
    QComboBox* dial() const { return field->dialCodeBox(); }
    // Three empty strings mean that nothing was reported. The tests expect a dial code in each
    // report, so a missing report cannot pass for a real one.
    Report last() const { return reports.empty() ? Report{} : reports.back(); }
};

// An empty dialCode leaves the code to the stored number or, if that has none, to the field's own
// default.
PhoneNumberField::Options withInitial(const char* initial, const char* dialCode = "")
{
    PhoneNumberField::Options options;
    options.initialValue = QString::fromLatin1(initial);
    options.defaultDialCode = QString::fromLatin1(dialCode);
    options.label = QStringLiteral("Phone");
    return options;
}

} // namespace

TEST(PhoneNumberField, StartsFromAStoredNumber)
{
    // A known code is split off and the rest reduced to digits: "+353 87 123 4567" gives +353 and
    // 871234567. Zeros in front are dropped, so "0 0 7" gives 7, but a lone "0" is kept.
    const struct {
        const char* initial;
        const char* defaultDialCode;
        const char* dial;
        const char* text;
    } cases[] = {
        {"+1 (202) 555-0123", "+91", "+1", "2025550123"},
        {"+999 12345", "+44", "+44", "99912345"},  // no such code: the starting one stays
        {"+353 87 123 4567", "", "+353", "871234567"},
        {"0 0 7", "+91", "+91", "7"},
        {"0", "+91", "+91", "0"},
        {"", "44", "+44", ""},                     // "+" put in front of the caller's code
        {"", "", "+91", ""},                       // the tenant's default without a bootstrap
        {"  ", " ", "+91", ""},
    };
    for (const auto& c : cases) {
        PhoneFieldHarness h(withInitial(c.initial, c.defaultDialCode));
        EXPECT_EQ(h.field->dialCode(), QLatin1String(c.dial)) << c.initial;
        EXPECT_EQ(h.input()->text(), QLatin1String(c.text)) << c.initial;
        // The current code is listed first, so the selected index is 0 whichever code it is.
        EXPECT_EQ(h.dial()->currentIndex(), 0);
        EXPECT_EQ(h.dial()->currentText(), PhoneNumberField::dialCodeLabel(QLatin1String(c.dial)));
        EXPECT_TRUE(h.reports.empty()) << "nothing is reported while the field is built";
    }
}

TEST(PhoneNumberField, DropDownOffersTheCurrentCodeThenTheCommonOnes)
{
    PhoneFieldHarness us(withInitial("+1 202 555 0123"));
    // +1 is one of the 17 common codes, so it moves to the front and the count stays at 17.
    ASSERT_EQ(us.dial()->count(), 17);
    EXPECT_EQ(us.dial()->itemText(0), "+1 (US)");
    EXPECT_EQ(us.dial()->itemText(1), "+91 (IN)");
    EXPECT_EQ(us.dial()->itemText(2), "+44 (GB)");
    EXPECT_EQ(us.dial()->itemText(16), "+92 (PK)");

    PhoneFieldHarness ireland(withInitial("+353 87 123 4567"));
    // +353 is not among the common codes and is added in front of them: 17 + 1 = 18.
    ASSERT_EQ(ireland.dial()->count(), 18);
    EXPECT_EQ(ireland.dial()->itemText(0), "+353 (IE)");
    EXPECT_EQ(ireland.dial()->itemText(1), "+91 (IN)");

    PhoneFieldHarness unknown(withInitial("", "+999"));
    // For +999 the label falls back to IN.
    EXPECT_EQ(unknown.dial()->itemText(0), "+999 (IN)");
}

TEST(PhoneNumberField, TypedDialCodesSwitchTheDropDown)
{
    PhoneFieldHarness h(withInitial("", "+91"));
    // The keys arrive one at a time, so the field sees "+", "+4" and "+44". Once the code is
    // complete it leaves the text and moves into the drop-down.
    QTest::keyClicks(h.input(), "+44");
    EXPECT_EQ(h.field->dialCode(), "+44");
    EXPECT_EQ(h.input()->text(), "");
    EXPECT_EQ(h.dial()->currentText(), "+44 (GB)");
    EXPECT_EQ(h.last(), (Report{"", "", "+44"}));
    // The blank typed here does not reach the reported digits.
    QTest::keyClicks(h.input(), "7911 123456");
    EXPECT_EQ(h.last(), (Report{"+447911123456", "7911123456", "+44"}));

    // An uncommon code stays in the text and its digits count as local digits.
    PhoneFieldHarness irish(withInitial("", "+91"));
    QTest::keyClicks(irish.input(), "+353");
    EXPECT_EQ(irish.field->dialCode(), "+91");
    EXPECT_EQ(irish.input()->text(), "+353");
    // The digits 353 are joined to the code still in force, hence +91353.
    EXPECT_EQ(irish.last(), (Report{"+91353", "353", "+91"}));

    // A pasted number: the longest common code, the rest reduced to digits, trunk zero gone.
    PhoneFieldHarness pasted(withInitial("", "+91"));
    // setText delivers the whole string in one change, as pasting does. Without +971 the digits
    // are 0501234567, and without the zero in front 501234567.
    pasted.input()->setText("+971 (0)50-123 4567");
    EXPECT_EQ(pasted.field->dialCode(), "+971");
    EXPECT_EQ(pasted.input()->text(), "501234567");
    // The text is nine characters long now, so the cursor stands at its end and typing can go on
    // there.
    EXPECT_EQ(pasted.input()->cursorPosition(), 9);
    EXPECT_EQ(pasted.last(), (Report{"+971501234567", "501234567", "+971"}));
    for (const Report& r : pasted.reports) // nested replacements report the same values again
        EXPECT_EQ(r, pasted.last());
}

TEST(PhoneNumberField, LeadingZerosAndForeignCharacters)
{
    // A lone zero stays so that it can be typed, but the next digit removes it: "07" leaves 7 and
    // "00" leaves nothing. "0098" therefore passes through "0", an empty text and "9" before it
    // becomes "98".
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"0", "0"},
        {"00", ""},
        {"07", "7"},
        {"0098", "98"},
        {"12a3b", "123"},          // letters never appear
        {"(98) 76-5", "(98) 76-5"}, // the allowed punctuation stays
        {"9x8#7*", "987"},
    };
    for (const auto& c : cases) {
        PhoneFieldHarness h(withInitial("", "+91"));
        QTest::keyClicks(h.input(), c.typed);
        EXPECT_EQ(h.input()->text(), QLatin1String(c.text)) << c.typed;
    }
}

TEST(PhoneNumberField, ReportsTheFullNumberOnlyWithDigits)
{
    PhoneFieldHarness h(withInitial("", "+91"));
    // A bracket is allowed in the text but is not a digit, so there is no full number yet.
    QTest::keyClicks(h.input(), "(");
    EXPECT_EQ(h.last(), (Report{"", "", "+91"}));
    QTest::keyClicks(h.input(), "98765) 43210 ");
    EXPECT_EQ(h.last(), (Report{"+919876543210", "9876543210", "+91"}));
    EXPECT_EQ(h.field->fullNumber(), "+919876543210");

    // Choosing another code reports at once, with the same digits.
    const std::size_t before = h.reports.size();
    h.dial()->setFocus();
    QTest::keyClick(h.dial(), Qt::Key_Down); // +91 is first, +1 next
    EXPECT_EQ(h.field->dialCode(), "+1");
    // Putting +1 first rearranges the list, and that must not be reported as a further choice.
    EXPECT_EQ(h.reports.size(), before + 1);
    EXPECT_EQ(h.last(), (Report{"+19876543210", "9876543210", "+1"}));
    EXPECT_EQ(h.dial()->itemText(0), "+1 (US)"); // the chosen code comes first now
    EXPECT_EQ(h.dial()->currentIndex(), 0);

    // Clearing the input takes the digits away but keeps the chosen code.
    h.input()->clear();
    EXPECT_EQ(h.last(), (Report{"", "", "+1"}));
}

TEST(PhoneNumberField, HintFollowsTheDialCodeUnlessGiven)
{
    PhoneFieldHarness h(withInitial("", "+91"));
    EXPECT_EQ(h.input()->placeholderText(), "98765 43210");
    QTest::keyClicks(h.input(), "+1");
    EXPECT_EQ(h.input()->placeholderText(), "(555) 123-4567");
    // The input is empty again after "+1", so another code can be typed straight away. There is no
    // sample number for +44, and the general hint appears.
    QTest::keyClicks(h.input(), "+44");
    EXPECT_EQ(h.input()->placeholderText(), "Phone number");

    PhoneNumberField::Options options = withInitial("", "+91");
    options.hintText = QStringLiteral("Contact phone");
    PhoneFieldHarness given(options);
    QTest::keyClicks(given.input(), "+44");
    EXPECT_EQ(given.input()->placeholderText(), "Contact phone");
    EXPECT_EQ(given.field->label()->text(), "Phone");
}

TEST(PhoneNumberField, UsesTheCallersTextHolderAndGivesItBack)
{
    auto holder = std::make_unique<QLineEdit>();
    {
        PhoneNumberField::Options options = withInitial("+44 7911 123456");
        // Only lends the line edit: the unique_ptr still owns it. If the field deleted it together
        // with its own widgets, it would be deleted twice.
        options.controller = holder.get();
        PhoneFieldHarness h(options);
        EXPECT_EQ(h.input(), holder.get());
        EXPECT_EQ(holder->text(), "7911123456");
        QTest::keyClicks(holder.get(), "7");
        EXPECT_EQ(h.last(), (Report{"+4479111234567", "79111234567", "+44"}));
    }
    // The field is gone; the holder is whole, parentless and no longer filtered or reported.
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_EQ(holder->text(), "79111234567");
    // Letters would be filtered out if the field's handling were still attached, and a connection
    // left behind would call into the destroyed harness.
    holder->setText("abc");
    EXPECT_EQ(holder->text(), "abc");

    // A holder that already has text keeps it.
    auto filled = std::make_unique<QLineEdit>(QStringLiteral("555"));
    PhoneNumberField::Options options = withInitial("+1 202 555 0123");
    options.controller = filled.get();
    PhoneFieldHarness h(options);
    EXPECT_EQ(filled->text(), "555");
    // The code still comes from the stored number, although its digits 2025550123 gave way to the
    // holder's 555.
    EXPECT_EQ(h.field->dialCode(), "+1");
}

TEST(PhoneNumberField, DisabledAndRightToLeft)
{
    PhoneNumberField::Options options = withInitial("+44 20 7946 0000");
    options.enabled = false;
    QWidget form;
    form.setLayoutDirection(Qt::RightToLeft);
    // The form owns the field and deletes it at the end of the test.
    auto* field = new PhoneNumberField(options, &form);
    form.resize(400, 120);
    field->resize(400, 80);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->lineEdit()->isEnabled());
    EXPECT_FALSE(field->dialCodeBox()->isEnabled());
    // The dial code stays left of the digits inside a right-to-left form.
    EXPECT_LT(field->dialCodeBox()->mapTo(field, QPoint()).x(), field->lineEdit()->mapTo(field, QPoint()).x());
    EXPECT_EQ(field->lineEdit()->layoutDirection(), Qt::LeftToRight);
}

TEST(PhoneNumberField, TheDialCodeReadsLeftToRightOnARightToLeftPage)
{
    // Applies to the whole application, so the guard puts left-to-right back for the tests that
    // follow.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    PhoneFieldHarness h(withInitial("", "+91"));
    EXPECT_EQ(h.dial()->layoutDirection(), Qt::LeftToRight);
    // The box lays its text out in the page's direction: "+91 (IN)" must not turn into "(IN) 91+".
    const QString text = h.dial()->currentText();
    // U+200E is the invisible left-to-right mark. The label may contain it to keep its parts in
    // order, so it is removed before the visible text is compared.
    EXPECT_EQ(text.trimmed().remove(QChar(0x200E)), QStringLiteral("+91 (IN)"));
    // Lays the label out in a right-to-left paragraph and compares where the characters land: the
    // plus must be left of the 9, and the 9 left of the bracket. The marks stay in this text, so
    // the indexes fit the layout.
    QTextLayout layout(text, h.dial()->font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    EXPECT_LT(line.cursorToX(text.indexOf(u'+')), line.cursorToX(text.indexOf(u'9')));
    EXPECT_LT(line.cursorToX(text.indexOf(u'9')), line.cursorToX(text.indexOf(u'(')));
}
