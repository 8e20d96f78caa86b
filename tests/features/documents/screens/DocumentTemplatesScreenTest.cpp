/*
 * Drives the document templates screen against the demo server: loading, switching kind, saving,
 * retrying after a failure, and what users with fewer permissions see. A shared fixture pushes the
 * screen, waits for its load and offers helpers to find form fields, save and list the PUT
 * requests sent. A test replaces a route before the action that will call it, then waits on the
 * tab's loaded or saved signal before checking. The fixtures for lesser users derive from the
 * shared one and change only the demo owner's role and permissions before the sign-in.
 */
#include "support/SignedInScreenFixture.h"

#include "core/widgets/AppRouter.h"
#include "core/widgets/ErrorView.h"
#include "features/documents/screens/DocumentTemplatesScreen.h"
#include "features/documents/screens/DocumentTemplatesTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>

using testserver::ServerReply;

class DocumentTemplatesScreenTest : public SignedInScreenFixture {
protected:
    // The spy exists before the push, so it can't miss the load that the push starts. The loaded
    // signal also follows a failed load, so tests of errors can open the screen this way too.
    DocumentTemplatesTab* open()
    {
        auto* screen = new DocumentTemplatesScreen;
        QSignalSpy loaded(screen->tab(), &DocumentTemplatesTab::loaded);
        nav->push(screen);
        // A user who may neither view nor edit triggers no load, and waiting would use up the full
        // twenty seconds and fail.
        if (screen->tab()->canEdit() || screen->tab()->canView())
            EXPECT_TRUE(loaded.wait(20000));
        return screen->tab();
    }

    // Gives null when no child has both this name and this type. The callers use the result
    // unchecked, so a renamed widget crashes the test instead of failing an expectation.
    template <typename T>
    T* field(DocumentTemplatesTab* tab, const char* name)
    {
        return tab->findChild<T*>(QString::fromLatin1(name));
    }

    std::vector<testserver::RecordedRequest> puts() const
    {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.method == "PUT")
                out.push_back(r);
        return out;
    }

    // True means that the saved signal came, not that the server accepted the form: a refusal
    // emits it as well. A form rejected before sending gives no signal, so such a test clicks the
    // button itself.
    bool save(DocumentTemplatesTab* tab)
    {
        QSignalSpy saved(tab, &DocumentTemplatesTab::saved);
        click(field<QPushButton>(tab, "templateSave"));
        return saved.wait(20000);
    }
};

TEST_F(DocumentTemplatesScreenTest, TheInvoiceTemplateLoadsAndAnotherKindReplacesUnsavedEdits)
{
    DocumentTemplatesTab* tab = open();
    EXPECT_EQ(server.requests().back().path, QStringLiteral("/api/v1/tenant/templates/invoice"));
    EXPECT_EQ(field<QLineEdit>(tab, "templateHeaderTitle")->text(), QStringLiteral("Tax Invoice"));
    EXPECT_EQ(field<QLineEdit>(tab, "templateThemeColor")->text(), QStringLiteral("#10b981"));
    EXPECT_TRUE(field<QCheckBox>(tab, "templateShowQr")->isChecked());
    EXPECT_TRUE(field<QRadioButton>(tab, "templateAttachPdf")->isChecked());

    // Typed but not saved, so the quotation's own title below proves that the switch discards the
    // edit.
    field<QLineEdit>(tab, "templateHeaderTitle")->setText(QStringLiteral("Unsaved"));
    QSignalSpy loaded(tab, &DocumentTemplatesTab::loaded);
    click(field<QPushButton>(tab, "templateKindQuotation"));
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(tab->kind(), QStringLiteral("quotation"));
    EXPECT_EQ(field<QLineEdit>(tab, "templateHeaderTitle")->text(), QStringLiteral("Quotation"));
    EXPECT_EQ(field<QComboBox>(tab, "templateLogoPlacement")->currentText(), QStringLiteral("Center"));
    EXPECT_TRUE(field<QRadioButton>(tab, "templateTextWithLink")->isChecked());
    EXPECT_FALSE(field<QCheckBox>(tab, "templateShowTaxBreakup")->isChecked()) << "absent: off";
}

TEST_F(DocumentTemplatesScreenTest, OnlyTheJsonValuesTurnTheFlags)
{
    // Without a usable value the PDF attachment is on and the QR code off. Only a JSON boolean
    // changes that: in the third case false turns the attachment off while the string "true"
    // leaves the QR code off, and in the fourth the string "false" leaves the attachment on.
    struct Case {
        json::Object answer;
        bool attach;
        bool qr;
    } cases[] = {
        {json::Object{{"template", json::Object{}}}, true, false},
        {json::Object{}, true, false},
        {json::Object{{"template", json::Object{{"send_as_attachment", false}, {"show_qr_code", "true"}}}}, false, false},
        {json::Object{{"template", json::Object{{"send_as_attachment", "false"}, {"show_qr_code", true}}}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json::write(c.answer));
        server.route("GET", QStringLiteral("/api/v1/tenant/templates/invoice"), ServerReply::json(c.answer));
        DocumentTemplatesTab* tab = open();
        EXPECT_EQ(field<QRadioButton>(tab, "templateAttachPdf")->isChecked(), c.attach);
        EXPECT_EQ(field<QCheckBox>(tab, "templateShowQr")->isChecked(), c.qr);
        // None of the answers names a colour, so this is the form's default.
        EXPECT_EQ(field<QLineEdit>(tab, "templateThemeColor")->text(), QStringLiteral("#10b981"));
        // Takes the screen away again, so the next case loads its own answer into a new tab.
        nav->pop();
    }
}

TEST_F(DocumentTemplatesScreenTest, SavingChecksTheColourAndSendsTheFormInOrder)
{
    DocumentTemplatesTab* tab = open();
    // One colour has five digits, one lacks the "#" and one ends in a letter that is no hex digit.
    for (const char* colour : {"#12345", "10b981", "#10b98g"}) {
        SCOPED_TRACE(colour);
        field<QLineEdit>(tab, "templateThemeColor")->setText(QString::fromLatin1(colour));
        click(field<QPushButton>(tab, "templateSave"));
        EXPECT_EQ(snackText(), QStringLiteral("Enter a six digit hex color, such as #10b981."));
    }
    EXPECT_TRUE(puts().empty());

    // The spaces around the colour and the title are trimmed when sent, those around the footer
    // are kept, and the colour keeps its capitals.
    field<QLineEdit>(tab, "templateThemeColor")->setText(QStringLiteral("  #10B981 "));
    field<QLineEdit>(tab, "templateHeaderTitle")->setText(QStringLiteral(" GST Invoice "));
    field<QPlainTextEdit>(tab, "templateFooter")->setPlainText(QStringLiteral(" See you soon "));
    auto* link = field<QRadioButton>(tab, "templateTextWithLink");
    // Clicks near the left edge, where the round indicator is. A radio button reacts only on its
    // indicator and text, so the middle of a wide one may miss.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
    ASSERT_TRUE(save(tab));
    ASSERT_EQ(puts().size(), 1u);
    EXPECT_EQ(puts()[0].path, QStringLiteral("/api/v1/tenant/templates/invoice"));
    // Compares the body as text, so the order of the keys counts as well as their values. The one
    // click on the radio button sets two opposite flags: send_as_attachment is false and
    // send_text_with_link true.
    EXPECT_EQ(puts()[0].body.toStdString(),
              std::string(R"({"theme_color":"#10B981","logo_placement":"left","header_title":"GST Invoice",)"
                         R"("terms_conditions":"Goods once sold are exchanged within 7 days with the receipt.",)"
                         R"("footer_notes":" See you soon ","show_qr_code":true,"show_tax_breakup":true,)"
                         R"("send_as_attachment":false,"send_text_with_link":true,)"
                         R"("message_body_template":"Hi {customer_name}, here is your invoice {invoice_number} for {amount}."})"));
    EXPECT_EQ(snackText(), QStringLiteral("Invoice template saved."));
    EXPECT_EQ(field<QLineEdit>(tab, "templateThemeColor")->text(), QStringLiteral("  #10B981 ")) << "the form stays as typed";

    server.route("PUT", QStringLiteral("/api/v1/tenant/templates/invoice"),
                 ServerReply::json(json::Object{{"success", false}, {"message", "Template locked."}}, 423));
    // The refusal must still end the save, or the button checked below would stay disabled and the
    // user couldn't try again.
    ASSERT_TRUE(save(tab));
    EXPECT_EQ(snackText(), QStringLiteral("Template locked."));
    EXPECT_TRUE(field<QPushButton>(tab, "templateSave")->isEnabled());
}

TEST_F(DocumentTemplatesScreenTest, AFailedLoadOffersRetry)
{
    server.route("GET", QStringLiteral("/api/v1/tenant/templates/invoice"),
                 ServerReply::json(json::Object{{"success", false}, {"message", "Templates are unavailable."}}, 403));
    DocumentTemplatesTab* tab = open();
    auto* error = tab->findChild<ErrorView*>(QStringLiteral("templatesError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->message(), QStringLiteral("Templates are unavailable."));

    // A template that is no object fails the load, whereas a missing one is filled with defaults.
    // The error then shows the client's own text, since this answer carries no message.
    server.route("GET", QStringLiteral("/api/v1/tenant/templates/invoice"),
                 ServerReply::json(json::Object{{"template", "not an object"}}));
    QSignalSpy loaded(tab, &DocumentTemplatesTab::loaded);
    click(error->findChild<QPushButton*>());
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(error->message(), QStringLiteral("Could not load the template."));

    // Drops the replaced routes and installs the demo's again, so the next retry gets a proper
    // template.
    server.clearRoutes();
    demo->install(server);
    click(error->findChild<QPushButton*>());
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("templatesEditor"))->isVisible());
}

// A template the server refuses leaves the way to the other one: the kind switch stays over the error.
TEST_F(DocumentTemplatesScreenTest, ARefusedQuotationTemplateKeepsTheKindSwitch)
{
    // Only the quotation is refused; the invoice that opens first still loads from the demo.
    server.route("GET", QStringLiteral("/api/v1/tenant/templates/quotation"),
                 ServerReply::json(json::Object{{"success", false}, {"message", "Not allowed."}}, 403));
    DocumentTemplatesTab* tab = open();
    QSignalSpy loaded(tab, &DocumentTemplatesTab::loaded);
    click(field<QPushButton>(tab, "templateKindQuotation"));
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(tab->findChild<ErrorView*>(QStringLiteral("templatesError"))->isVisible());
    QPushButton* invoice = field<QPushButton>(tab, "templateKindInvoice");
    ASSERT_TRUE(invoice->isVisible());
    EXPECT_TRUE(field<QPushButton>(tab, "templateKindQuotation")->isChecked());
    click(invoice);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("templatesEditor"))->isVisible());
    EXPECT_TRUE(invoice->isChecked());
}

TEST_F(DocumentTemplatesScreenTest, TheRouteOpensTheScreen)
{
    // The route is defined without a leading slash and pushed with one; both must lead to the same
    // screen.
    AppRouter::define(QStringLiteral("settings/store/templates"), [](const RouteSettings&) { return new DocumentTemplatesScreen; });
    AppRouter::push(home, QStringLiteral("/settings/store/templates"));
    EXPECT_TRUE(qobject_cast<DocumentTemplatesScreen*>(nav->top()));
    // The definitions are static and would outlive this test. The check above is an EXPECT, so
    // this line runs even when it fails.
    AppRouter::clear();
}

class DocumentTemplatesViewerTest : public DocumentTemplatesScreenTest {
protected:
    void beforeSignIn() override
    {
        // The role has to change along with the permissions. With settings.view alone the form is
        // shown but can't be edited.
        demo->owner()["role"] = "cashier";
        demo->owner()["permissions"] = json::Object{{"settings.view", true}};
    }
};

TEST_F(DocumentTemplatesViewerTest, ALookingUserSeesEverythingDisabledAndNoSaveButton)
{
    DocumentTemplatesTab* tab = open();
    EXPECT_FALSE(tab->canEdit());
    EXPECT_TRUE(field<QLineEdit>(tab, "templateHeaderTitle")->isVisible());
    EXPECT_FALSE(field<QLineEdit>(tab, "templateHeaderTitle")->isEnabled());
    EXPECT_FALSE(field<QRadioButton>(tab, "templateAttachPdf")->isEnabled());
    EXPECT_FALSE(field<QPushButton>(tab, "templateSave")->isVisible());
    EXPECT_TRUE(field<QPushButton>(tab, "templateKindQuotation")->isEnabled()) << "every user may switch the kind";
}

class DocumentTemplatesStrangerTest : public DocumentTemplatesScreenTest {
protected:
    void beforeSignIn() override
    {
        demo->owner()["role"] = "cashier";
        // Holds a permission, but none for settings, so the tab neither shows nor loads a
        // template.
        demo->owner()["permissions"] = json::Object{{"pos", true}};
    }
};

TEST_F(DocumentTemplatesStrangerTest, AUserWhoMayNotLookSeesOnlyThePermissionText)
{
    DocumentTemplatesTab* tab = open();
    EXPECT_TRUE(tab->findChild<QLabel*>(QStringLiteral("templatesPermissionText"))->isVisible());
    EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("templateKinds"))->isVisible());
    // Nothing was waited for when the screen opened, so this leaves time for a stray request to
    // reach the server before the record is searched.
    QTest::qWait(50);
    for (const auto& r : server.requests())
        EXPECT_FALSE(r.path.contains(QStringLiteral("templates"))) << r.path.toStdString();
}
