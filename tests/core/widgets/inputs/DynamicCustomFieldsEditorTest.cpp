/*
 * Exercises the name and value rows of a custom fields editor by typing, clicking and setting
 * text, and compares the lists it hands to its callback. The harness owns the editor and records
 * its reports, so a test can look at the latest one or count them. Rows without a name stay in the
 * editor but are left out of the report, while names and values are trimmed and the order of the
 * rows is kept.
 */
#include "core/widgets/inputs/DynamicCustomFieldsEditor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Both keys are present even for empty text; a test that needs a row without a value builds the
// pair itself.
CustomFieldPair pair(const QString& name, const QString& value)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
}

// The editor's callback captures this, so a harness must stay where it was built: after a move the
// reports would still go to the old object.
struct EditorHarness {
    std::vector<CustomFieldPairs> reports;
    // Declared after reports and therefore destroyed first, so a report sent during teardown would
    // still find the vector alive.
    std::unique_ptr<DynamicCustomFieldsEditor> editor;

    explicit EditorHarness(const CustomFieldPairs& fields)
    {
        editor = std::make_unique<DynamicCustomFieldsEditor>(
            fields, [this](const CustomFieldPairs& pairs) { reports.push_back(pairs); });
        editor->resize(600, 300);
        editor->show();
    }

    // Gives an empty list when nothing was reported as well, so a test that expects an empty
    // report must also check the number of reports.
    CustomFieldPairs last() const { return reports.empty() ? CustomFieldPairs{} : reports.back(); }
    void removeRow(int row)
    {
        QTest::mouseClick(editor->removeButton(row), Qt::LeftButton);
        // An object released with deleteLater lives until its deferred delete event is handled.
        // Sending those events here makes the removed widgets really go before the test continues.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST(DynamicCustomFieldsEditor, StartsWithTheGivenRowsAndReportsNothing)
{
    // Has no value key at all, which must show as an empty value input.
    CustomFieldPair noValue{{QStringLiteral("name"), QStringLiteral("Blood Group")}};
    EditorHarness h({pair("GSTIN", "29ABCDE1234F1Z5"), noValue});
    ASSERT_EQ(h.editor->rowCount(), 2);
    EXPECT_EQ(h.editor->nameInput(0)->text(), "GSTIN");
    EXPECT_EQ(h.editor->valueInput(0)->text(), "29ABCDE1234F1Z5");
    EXPECT_EQ(h.editor->nameInput(1)->text(), "Blood Group");
    EXPECT_EQ(h.editor->valueInput(1)->text(), "");
    EXPECT_EQ(h.editor->nameInput(0)->placeholderText(), "Field Name");
    EXPECT_EQ(h.editor->valueInput(0)->placeholderText(), "Value");
    EXPECT_FALSE(h.editor->emptyLabel()->isVisible());
    // Filling the rows in the constructor does not count as a change.
    EXPECT_TRUE(h.reports.empty());

    EditorHarness empty({});
    EXPECT_EQ(empty.editor->rowCount(), 0);
    EXPECT_TRUE(empty.editor->emptyLabel()->isVisible());
    EXPECT_EQ(empty.editor->emptyLabel()->text(),
              "No custom fields added yet (e.g. GSTIN, Blood Group, Emergency Contact).");
    EXPECT_EQ(empty.editor->addButton()->text(), "+ Add Field");
}

TEST(DynamicCustomFieldsEditor, ReportsNamedRowsTrimmedInOrder)
{
    EditorHarness h({pair("  Emergency Contact ", " 555 0100 "), pair("", "orphan value"), pair("Tag", "a")});
    // Typed behind the "a", so the value becomes "ab". This first report already shows the
    // untouched first row trimmed and the unnamed second row left out.
    QTest::keyClicks(h.editor->valueInput(2), "b");
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("Emergency Contact", "555 0100"), pair("Tag", "ab")}));

    // The blank-named row joins the report at its own place once it has a name.
    QTest::keyClicks(h.editor->nameInput(1), " Note ");
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("Emergency Contact", "555 0100"), pair("Note", "orphan value"),
                                          pair("Tag", "ab")}));

    // Same names are both kept.
    h.editor->nameInput(2)->setText("Note");
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("Emergency Contact", "555 0100"), pair("Note", "orphan value"),
                                          pair("Note", "ab")}));

    // A name of blanks only counts as no name.
    h.editor->nameInput(0)->setText("   ");
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("Note", "orphan value"), pair("Note", "ab")}));
}

TEST(DynamicCustomFieldsEditor, AddsAndRemovesRows)
{
    EditorHarness h({pair("GSTIN", "X1")});
    QTest::mouseClick(h.editor->addButton(), Qt::LeftButton);
    ASSERT_EQ(h.editor->rowCount(), 2);
    // Adding a row is reported although the list is the same as before.
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("GSTIN", "X1")})); // the new row has no name yet
    EXPECT_TRUE(h.editor->nameInput(1)->text().isEmpty());

    QTest::keyClicks(h.editor->nameInput(1), "PAN");
    QTest::keyClicks(h.editor->valueInput(1), "ABCDE1234F");
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("GSTIN", "X1"), pair("PAN", "ABCDE1234F")}));

    // Removing row 0 moves the PAN row from index 1 to index 0.
    h.removeRow(0);
    ASSERT_EQ(h.editor->rowCount(), 1);
    EXPECT_EQ(h.editor->nameInput(0)->text(), "PAN");
    EXPECT_EQ(h.last(), (CustomFieldPairs{pair("PAN", "ABCDE1234F")}));
    EXPECT_FALSE(h.editor->emptyLabel()->isVisible());

    // An empty last() would not prove a report, so the count is compared: removing the last row
    // must report exactly once.
    const std::size_t before = h.reports.size();
    h.removeRow(0);
    EXPECT_EQ(h.editor->rowCount(), 0);
    ASSERT_EQ(h.reports.size(), before + 1);
    EXPECT_TRUE(h.last().isEmpty());
    EXPECT_TRUE(h.editor->emptyLabel()->isVisible());
    EXPECT_EQ(h.editor->findChildren<QLineEdit*>().size(), 0); // the removed rows' inputs are released
}
