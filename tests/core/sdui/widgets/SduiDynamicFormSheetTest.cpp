/*
 * Checks the form sheet from its static conversion rules up to whole saves against the test
 * server. A form takes its description from the inputs or fetches it from an endpoint; a save then
 * validates the fields, builds the payload and sends it. The outcome shows as an error view, a
 * snack, a call of onSaved or the sheet's result. The same widget is tried inline, where it stays
 * after a save, and as a sheet, which closes. Loading and sending are asynchronous, so the tests
 * wait before they compare.
 */
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/api/ApiClient.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ErrorView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using FormSheet = SduiDynamicFormSheet;

// Takes the inputs by value so that they live in the coroutine's frame across suspensions. The
// sheet's answer is dropped, which leaves a plain Task<void> to hand to startDetached.
QCoro::Task<void> openFormSheet(QWidget* context, FormSheet::Inputs inputs)
{
    co_await FormSheet::show(context, std::move(inputs));
}

TEST(SduiDynamicFormSheetRules, NumbersMethodsAndSwitchValues)
{
    // Text that is a number as a whole becomes a JSON number. Anything else stays a string: "12a"
    // is not cut to 12, and an empty field does not turn into 0. Writing the value out makes the
    // difference visible through the quotes.
    EXPECT_EQ(json::writeString(FormSheet::numberValue(QStringLiteral("12"))), QStringLiteral("12"));
    EXPECT_EQ(json::writeString(FormSheet::numberValue(QStringLiteral("12.5"))), QStringLiteral("12.5"));
    EXPECT_EQ(json::writeString(FormSheet::numberValue(QStringLiteral("12a"))), QStringLiteral("\"12a\""));
    EXPECT_EQ(json::writeString(FormSheet::numberValue(QString())), QStringLiteral("\"\""));

    // PATCH and DELETE go out as themselves; GET never carries form values in an address.
    EXPECT_EQ(FormSheet::sendMethod(QStringLiteral("patch")), QStringLiteral("PATCH"));
    // The case of the method does not matter. Both "get" and an absent method fall back to POST.
    EXPECT_EQ(FormSheet::sendMethod(QStringLiteral("Delete")), QStringLiteral("DELETE"));
    EXPECT_EQ(FormSheet::sendMethod(QStringLiteral("put")), QStringLiteral("PUT"));
    EXPECT_EQ(FormSheet::sendMethod(QStringLiteral("get")), QStringLiteral("POST"));
    EXPECT_EQ(FormSheet::sendMethod(QString()), QStringLiteral("POST"));

    // Only 1 counts as on among the numbers tried, so 2 is off although it is not zero. The
    // strings "1" and "true" are accepted, "yes" is not.
    for (const char* on : {"true", "1", "\"1\"", "\"true\""})
        EXPECT_TRUE(FormSheet::isOn(json::parse(std::string_view(on)))) << on;
    for (const char* off : {"false", "0", "2", "\"yes\"", "null", "[]"})
        EXPECT_FALSE(FormSheet::isOn(json::parse(std::string_view(off)))) << off;
}

class SduiDynamicFormSheetTest : public SignedInScreenFixture {
protected:
    // A description with every kind the payload treats apart, sent by PUT.
    static json::Object description()
    {
        // The order of the fields is the order of the keys in the body compared later, so moving
        // one here changes that text. Of the two unnamed fields only the switch appears there,
        // under an empty key. The pair in "details" has "key" and the number 2231 here, but goes
        // out with "name" and the text "2231".
        return json::parse(std::string_view(R"({"schema": {
            "title": "Edit Expense", "method": "put", "submit_url": "/api/tenant/forms/expense/submit",
            "fields": [
              {"name": "title", "type": "text", "label": "Description", "required": true},
              {"name": "paid", "type": "toggle", "label": "Paid", "value": "1"},
              {"name": "amount", "type": "number", "label": "Amount"},
              {"name": "category", "type": "select", "label": "Category",
               "options": {"utilities": "Utilities", "rent": "Rent"}},
              {"type": "switch", "label": "Unnamed"},
              {"type": "text", "label": "Unnamed text"},
              {"name": "details", "type": "key_value_pairs", "label": "Details",
               "value": [{"key": "Meter", "value": 2231}]}
            ]}})")).get_object();
    }

    // Returns after the loading has ended, with fields or with an error message, because callers
    // read fields() or message() straight away.
    FormSheet* openInline(FormSheet::Inputs inputs)
    {
        auto* form = new FormSheet(std::move(inputs));
        show(form);
        eventually([form] { return !form->isLoading(); });
        return form;
    }

    // Typing over a full selection replaces the old text: "12.5" takes the place of "0" and is not
    // added to it. A missing field is reported by name, but the failed ASSERT leaves only this
    // helper, not the calling test.
    static void type(QWidget* form, const QString& field, const QString& text)
    {
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("formField_") + field);
        ASSERT_TRUE(edit) << field.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(SduiDynamicFormSheetTest, SubmitsEveryKindInOrderByPutAndKeepsWhatWasTypedAfterARefusal)
{
    // The store id goes out twice, as "store_id" at the end of the body and in the X-Store-Id
    // header.
    api->storeId = 1;
    int saved = 0;
    FormSheet* form = openInline({.schema = description(), .onSaved = [&saved] { ++saved; }});
    EXPECT_EQ(form->title(), QStringLiteral("Edit Expense"));
    ASSERT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("formField_paid"))->isChecked());

    // A required text left empty stops the save before any request.
    click(form->findChild<QPushButton*>(QStringLiteral("formSaveButton")));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("formField_title_error"))->text(),
              QStringLiteral("Description is required"));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/tenant/forms/expense/submit")).empty());

    // The outer spaces are there on purpose: the payload must carry "Fan repair", while the field
    // keeps the text as typed.
    type(form, QStringLiteral("title"), QStringLiteral("  Fan repair "));
    type(form, QStringLiteral("amount"), QStringLiteral("0"));
    auto* category = form->findChild<QComboBox*>(QStringLiteral("formField_category"));
    // The item data holds the option's key, so the search is for "rent" and not for the label
    // "Rent".
    category->setCurrentIndex(category->findData(QStringLiteral("rent")));
    click(form->findChild<QPushButton*>(QStringLiteral("formSaveButton")));

    // The server refuses the amount: its message replaces the form, and Retry brings back what was typed.
    ErrorView* error = waitForChild<ErrorView>(QStringLiteral("formError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("The amount must be greater than zero."));
    EXPECT_EQ(saved, 0);
    const auto refused = server.requestsTo(QStringLiteral("/api/tenant/forms/expense/submit"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].method, QByteArray("PUT"));
    // The whole body is compared as text, so the order of the keys counts as well as the values.
    // The amount "0" must arrive as the number 0, not be dropped as empty.
    EXPECT_EQ(json::writeString(refused[0].jsonBody()),
              QStringLiteral(R"({"title":"Fan repair","paid":true,"amount":0,"category":"rent","":false,)"
                             R"("details":[{"name":"Meter","value":"2231"}],"store_id":1})"));
    EXPECT_EQ(refused[0].header("X-Store-Id"), QByteArray("1"));
    EXPECT_EQ(refused[0].header("Content-Type"), QByteArray("application/json"));

    click(error->findChild<QPushButton*>());
    eventually([form] { return !form->message() && !form->isLoading(); });
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("formField_title"))->text(), QStringLiteral("  Fan repair "));
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("formField_category"))->currentData(), QStringLiteral("rent"));

    type(form, QStringLiteral("amount"), QStringLiteral("12.5"));
    click(form->findChild<QPushButton*>(QStringLiteral("formSaveButton")));
    ASSERT_TRUE(eventually([&saved] { return saved == 1; }));
    const auto accepted = server.requestsTo(QStringLiteral("/api/tenant/forms/expense/submit"));
    // The refused request is still recorded, so the second save is the one at index 1.
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(json::writeString(accepted[1].jsonBody().at("amount")), QStringLiteral("12.5"));
    EXPECT_EQ(anySnackText(), QStringLiteral("Expense saved."));
    // Inline, the form stays with its values.
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("formField_amount"))->text(), QStringLiteral("12.5"));
}

TEST_F(SduiDynamicFormSheetTest, FetchesItsDescriptionAndShowsWhyALoadFailed)
{
    // The endpoint has no leading slash here and must still reach the server.
    FormSheet* form = openInline({.endpoint = QStringLiteral("api/tenant/forms/expense")});
    EXPECT_EQ(form->title(), QStringLiteral("Record Expense"));
    EXPECT_EQ(form->fields().size(), 7u);
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("formSaveButton"))->text(), QStringLiteral("Save Expense"));
    // The select settles on its first option untouched; the toggle's "1" starts on.
    const json::Object payload = form->payload();
    EXPECT_EQ(json::writeString(payload.at("category")), QStringLiteral("\"utilities\""));
    EXPECT_EQ(json::writeString(payload.at("paid")), QStringLiteral("true"));

    FormSheet* missing = openInline({.endpoint = QStringLiteral("/api/tenant/forms/nothing-here")});
    EXPECT_EQ(missing->message(), QStringLiteral("Failed to load form (404)"));

    // Another origin is refused before anything is sent.
    FormSheet* foreign = openInline({.endpoint = QStringLiteral("https://elsewhere.example/api/tenant/forms/expense")});
    ASSERT_TRUE(foreign->message());
    // Only the start of the message is fixed; the reason after the colon is left open.
    EXPECT_TRUE(foreign->message()->startsWith(QStringLiteral("Connection error: "))) << foreign->message()->toStdString();
}

TEST_F(SduiDynamicFormSheetTest, AsASheetItClosesWithTrueAfterASave)
{
    int saved = 0;
    // Declared before `watching`, because locals are destroyed in reverse order: the receiver and
    // its connection go first, while `result` still exists.
    std::optional<QVariant> result;
    QObject watching; // `home` outlives this body; the answer must not reach `result` after it
    FormSheet::Inputs inputs{.endpoint = QStringLiteral("/api/tenant/forms/expense"), .onSaved = [&saved] { ++saved; }};
    QCoro::connect(FormSheet::show(home, std::move(inputs)), &watching, [&result](const QVariant& r) { result = r; });
    FormSheet* form = waitForChild<FormSheet>(QStringLiteral("sduiDynamicFormSheet"));
    ASSERT_TRUE(form);
    eventually([form] { return !form->isLoading(); });
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("formSheetTitle"))->text(), QStringLiteral("Record Expense"));
    type(form, QStringLiteral("title"), QStringLiteral("Printer paper"));
    type(form, QStringLiteral("amount"), QStringLiteral("24"));
    click(form->findChild<QPushButton*>(QStringLiteral("formSaveButton")));
    // The answer arrives when the sheet has closed, so waiting for it also covers the save before
    // it.
    ASSERT_TRUE(eventually([&result] { return result.has_value(); }));
    EXPECT_TRUE(result->toBool());
    EXPECT_EQ(saved, 1);
    const auto sent = server.requestsTo(QStringLiteral("/api/tenant/forms/expense/submit"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QByteArray("POST"));
}

TEST_F(SduiDynamicFormSheetTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // The name tells which form is expected at that width, and it ends up in the picture's file
    // name.
    for (const auto& [size, name] : {std::pair{QSize(1280, 800), "dialog"}, std::pair{QSize(560, 800), "sheet"}}) {
        window->resize(size);
        FormSheet::Inputs inputs{.endpoint = QStringLiteral("/api/tenant/forms/expense")};
        // The coroutine finishes only when the sheet closes. It is started detached, as waiting
        // for it here would never reach the picture.
        startDetached(openFormSheet(home, std::move(inputs)), "screenshot");
        FormSheet* form = waitForChild<FormSheet>(QStringLiteral("sduiDynamicFormSheet"));
        ASSERT_TRUE(form);
        eventually([form] { return !form->isLoading(); });
        QTest::qWait(50);
        screenshots::saveWithDialogs(window.get(), QStringLiteral("form-sheet-") + QString::fromLatin1(name));
        // The old sheet must be gone before the next size, or waitForChild would find it in place
        // of the new one.
        AdaptiveSheetHost::close(form);
        eventually([] { return !visibleChild<FormSheet>(QStringLiteral("sduiDynamicFormSheet")); });
    }
}

} // namespace
