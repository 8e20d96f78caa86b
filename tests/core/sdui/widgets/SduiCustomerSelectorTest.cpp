/*
 * Builds a customer selector from JSON descriptions and checks what it leaves in the page's form
 * values. Typed text leads to a search request, and a clicked row or a direct selectCustomer()
 * call fills the id, name and phone. Form values are compared as JSON text, so a string appears
 * with its own quotes and an empty one as two quotes. Searching and restoring take time, so the
 * tests wait on the selector's state before they compare.
 */
#include "SduiLiveComponentFixture.h"

#include "core/sdui/SduiFormState.h"
#include "core/sdui/widgets/SduiCustomerSelector.h"
#include "support/JsonSamples.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

class SduiCustomerSelectorTest : public SduiLiveComponentFixture {
protected:
    // ASSERT_NE cannot stand in a function that returns a value, so a failed build is reported by
    // EXPECT_NE and the null still reaches the caller.
    SduiCustomerSelector* selector(const char* description = R"({"type": "customer_selector"})")
    {
        auto* s = build<SduiCustomerSelector>(description);
        EXPECT_NE(s, nullptr);
        return s;
    }
    QLineEdit* field(const char* name) const { return host->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QListWidget* results() const { return host->findChild<QListWidget*>(QStringLiteral("sduiCustomerResults")); }
};

// Typing waits for a pause, asks the CRM once, and the chosen row writes its "server_id" (not the
// device-side "id"), its name and phone.
TEST_F(SduiCustomerSelectorTest, ASearchRowWritesTheServerIdNameAndPhone)
{
    SduiCustomerSelector* s = selector();
    QTest::keyClicks(field("sduiCustomerSearch"), QStringLiteral("gra"));
    // Rows are awaited as well, since a selector still in its typing pause may also report that it
    // is not loading.
    ASSERT_TRUE(eventually([&] { return !s->rows().empty() && !s->isLoading(); }));
    const auto searches = received(QStringLiteral("/api/tenant/customers/search"));
    // Without the pause, "g", "gr" and "gra" would each send a request.
    ASSERT_EQ(searches.size(), 1u) << "only the text that stood still is searched";
    EXPECT_EQ(searches[0].rawQuery, QByteArray("query=gra"));
    ASSERT_EQ(results()->count(), 1);
    EXPECT_EQ(results()->item(0)->text(), QStringLiteral("Grace Hopper"));
    EXPECT_TRUE(results()->isVisible());

    // List items are painted, not widgets, so the click goes to the viewport at the item's
    // rectangle.
    const QRect row = results()->visualItemRect(results()->item(0));
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(eventually([&] { return s->selected().has_value(); }));
    EXPECT_EQ(formValue("customer_id"), QStringLiteral("\"2\""));
    EXPECT_EQ(formValue("customer_name"), QStringLiteral("\"Grace Hopper\""));
    EXPECT_EQ(formValue("customer_phone"), QStringLiteral("\"+15550112\""));
    EXPECT_EQ(field("sduiCustomerName")->text(), QStringLiteral("Grace Hopper"));
    EXPECT_TRUE(field("sduiCustomerSearch")->text().isEmpty());
    EXPECT_FALSE(results()->isVisible());
    auto* chip = host->findChild<QWidget*>(QStringLiteral("sduiCustomerChip"));
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(host->findChild<QLabel*>(QStringLiteral("sduiCustomerChipText"))->text(), QStringLiteral("CRM #2"));

    // Closing the chip empties only the id.
    QTest::mouseClick(host->findChild<QToolButton*>(QStringLiteral("sduiCustomerChipClear")), Qt::LeftButton);
    EXPECT_FALSE(chip->isVisible());
    EXPECT_EQ(formValue("customer_id"), QStringLiteral("\"\""));
    EXPECT_EQ(formValue("customer_name"), QStringLiteral("\"Grace Hopper\""));
}

TEST_F(SduiCustomerSelectorTest, RowsWithoutServerIdAndBlankSearches)
{
    // "server_id" wins over "id", and the number 9 becomes the text "9". With neither key the
    // result is empty.
    EXPECT_EQ(SduiCustomerSelector::idOf(parsedObject(R"({"server_id": 9, "id": "local-9"})")), QStringLiteral("9"));
    EXPECT_EQ(SduiCustomerSelector::idOf(parsedObject(R"({"id": "local-9"})")), QStringLiteral("local-9"));
    EXPECT_EQ(SduiCustomerSelector::idOf(parsedObject(R"({"name": "x"})")), QString());

    // "name" renames the form value of the id, and "fields" those of name and phone. Parts the
    // record lacks are written as empty strings.
    SduiCustomerSelector* s = selector(R"({"type": "customer_picker", "name": "client", "fields": {"name_field": "n", "phone_field": "p"}})");
    s->selectCustomer(parsedObject(R"({"name": "Walk-in"})"));
    EXPECT_EQ(formValue("client"), QStringLiteral("\"\""));
    EXPECT_EQ(formValue("n"), QStringLiteral("\"Walk-in\""));
    EXPECT_EQ(formValue("p"), QStringLiteral("\"\""));

    server.clearRequests();
    QTest::keyClicks(field("sduiCustomerSearch"), QStringLiteral("   "));
    // Outlasts the typing pause by 100 ms; checked earlier, the missing request would prove
    // nothing.
    QTest::qWait(SduiCustomerSelector::debounceMs + 100);
    EXPECT_TRUE(received(QStringLiteral("/api/tenant/customers/search")).empty());
    EXPECT_TRUE(s->rows().empty());
}

// Values already on the page come back into the fields and are written back; no customer counts as chosen.
// "required" is the JSON value true only.
TEST_F(SduiCustomerSelectorTest, RestoredValuesAndTheRequiredName)
{
    (*formValues)["customer_id"] = "7";
    (*formValues)["customer_name"] = "Ada Lovelace";
    auto* form = new SduiFormState(host);
    selector(R"({"type": "customer_selector", "required": true, "initial_phone": "+15550111"})");
    ASSERT_TRUE(eventually([&] { return field("sduiCustomerName")->text() == QLatin1String("Ada Lovelace"); }));
    EXPECT_EQ(field("sduiCustomerPhone")->text(), QStringLiteral("+15550111"));
    // The phone came from the description, not from the form values, yet it is written there too.
    EXPECT_EQ(formValue("customer_phone"), QStringLiteral("\"+15550111\""));
    EXPECT_EQ(formValue("customer_id"), QStringLiteral("\"7\""));
    EXPECT_FALSE(host->findChild<QWidget*>(QStringLiteral("sduiCustomerChip"))->isVisible());
    EXPECT_TRUE(form->validate());
    field("sduiCustomerName")->clear();
    EXPECT_FALSE(form->validate());
    EXPECT_EQ(host->findChild<QLabel*>(QStringLiteral("sduiCustomerNameError"))->text(), SduiCustomerSelector::requiredMessage);

    // A second host with its own form state keeps the first selector's failing name out of this
    // check.
    auto* relaxed = new QWidget(host);
    auto* relaxedForm = new SduiFormState(relaxed);
    DynamicSchemaParser::buildComponent(relaxed, parsedObject(R"({"type": "customer_selector", "required": "true"})"));
    EXPECT_TRUE(relaxedForm->validate());
}

} // namespace
