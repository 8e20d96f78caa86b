/*
 * Drives the document dispatch sheet against a test server: which channels it offers, which
 * recipient each row names, what a send posts and how the outcome is shown. A test sets up the
 * server's answers, opens the sheet through a detached coroutine, waits for channel discovery and
 * then clicks rows and buttons. It judges the result by the recorded requests, the snack text and
 * a shared flag that turns true once the sheet's coroutine has returned. Server data and channel
 * routes have to be in place before the sheet opens, because discovery asks for them then.
 */
#include "support/SignedInScreenFixture.h"

#include "core/utils/Detached.h"
#include "core/widgets/ComingSoonScreen.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/RecipientEditDialog.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "core/widgets/UnifiedDocumentPreviewScreen.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using testserver::ServerReply;

namespace {

// The data and the flag are taken by value because the coroutine runs detached: they live in its
// frame while it is suspended, where a reference to a caller's local could dangle.
QCoro::Task<void> openSheet(QWidget* context, UnifiedDocumentDispatchData data, std::shared_ptr<bool> closed)
{
    co_await showUnifiedDocumentDispatchSheet(context, std::move(data));
    *closed = true;
}

// The invoice entry point ends in the same kind of sheet, so the fixture can wait for both in one
// way.
QCoro::Task<void> openInvoiceActions(QWidget* context, InvoiceActionsData data, std::shared_ptr<bool> closed)
{
    co_await showInvoiceActionsSheet(context, std::move(data));
    *closed = true;
}

// A sale with a phone but no e-mail and no batch endpoint; tests add or reset just the fields they
// are about. Two at 1.90 make the 3.80 used for the line, the totals and the paid amount.
InvoiceActionsData sale55()
{
    InvoiceActionsData d;
    d.documentId = QStringLiteral("55");
    d.invoiceNumber = QStringLiteral("INV-55");
    d.companyName = QStringLiteral("Demo Mart");
    d.customerName = QStringLiteral("Ada Lovelace");
    d.customerPhone = QStringLiteral("+15550111");
    d.lines = {{QStringLiteral("Croissant"), 2, 1.9, 3.8}};
    d.subtotal = 3.8;
    d.total = 3.8;
    d.paidAmount = 3.8;
    return d;
}

} // namespace

class DocumentDispatchSheetTest : public SignedInScreenFixture {
protected:
    // Opens the sheet and waits until its channel discovery ran.
    UnifiedDocumentDispatchSheet* open(UnifiedDocumentDispatchData data)
    {
        // settled() looks for the sheet at once, so the coroutine has to create it before it first
        // suspends.
        startDetached(openSheet(home, std::move(data), closed), "test");
        return settled();
    }

    UnifiedDocumentDispatchSheet* openActions(InvoiceActionsData data)
    {
        startDetached(openInvoiceActions(home, std::move(data), closed), "test");
        return settled();
    }

    // Returns null if no sheet was created, which the tests assert on. The spy is attached after
    // opening, which works because discovery finishes later, from the event loop.
    UnifiedDocumentDispatchSheet* settled()
    {
        auto* sheet = window->findChild<UnifiedDocumentDispatchSheet*>();
        if (!sheet)
            return nullptr;
        QSignalSpy discovered(sheet, &UnifiedDocumentDispatchSheet::discoveryFinished);
        EXPECT_TRUE(discovered.wait(20000));
        return sheet;
    }

    // Answers every channel question with nothing but `channels`.
    void channelsAre(json::Value channels)
    {
        // The wildcard covers whichever GET path discovery tries; POST requests are not affected
        // by it.
        server.route("GET", QStringLiteral("/api/v1/*"), ServerReply::json(json::Object{{"channels", std::move(channels)}}));
    }

    // Counts POST requests only, which leaves out the GETs of channel discovery.
    std::vector<testserver::RecordedRequest> posts() const
    {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.method == "POST")
                out.push_back(r);
        return out;
    }

    bool sendEnabled(UnifiedDocumentDispatchSheet* sheet)
    {
        return sheet->findChild<QPushButton*>(QStringLiteral("sendToSelectedChannels"))->isEnabled();
    }

    // Shared ownership keeps the flag alive for a detached coroutine that might still write to it
    // after the fixture is gone.
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

TEST_F(DocumentDispatchSheetTest, InvoiceActionsSendTheTickedChannelsInOneBatchAndClose)
{
    // The server knows the sale's customer by name, and has her e-mail on the sale.
    demo->demoSales().push_back(json::Object{{"id", "55"}, {"sale_number", "INV-55"}, {"customer_name", "Ada Lovelace"},
                                             {"customer_email", "ada@example.com"}, {"total", 3.8}});
    InvoiceActionsData data = sale55();
    // With this endpoint set, the send is one POST to batch-send. Tests that leave it unset see
    // their post go to /api/v1/documents/dispatch.
    data.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    UnifiedDocumentDispatchSheet* sheet = openActions(data);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(server.requests().front().path, QStringLiteral("/api/v1/documents/invoice/55/dispatch-options"));
    // The demo names the customer's e-mail; the phone of the sale stays.
    EXPECT_EQ(sheet->targetPhone(), QStringLiteral("+15550111"));
    EXPECT_EQ(sheet->targetEmail(), QStringLiteral("ada@example.com"));
    QStringList keys;
    for (const auto& row : sheet->channels())
        keys << row.key();
    EXPECT_EQ(keys, (QStringList{"whatsapp", "email", "sms", "webhook"}));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("channelSubtitle_sms"))->text(), QStringLiteral("To: +15550111"));
    // An Open button belongs to a row that is handed to an app on the device, which is why sms is
    // missing from the channels posted below.
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("channelOpen_sms")));
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>(QStringLiteral("channelCheck_webhook"))->isChecked());

    click(sheet->findChild<QPushButton*>(QStringLiteral("sendToSelectedChannels")));
    ASSERT_TRUE(eventually([&] { return *closed; }));
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].path, QStringLiteral("/api/v1/tenant/dispatch/batch-send"));
    // Compared byte for byte, so the order of the keys matters too. The send_ flags repeat the
    // choice made in channels: whatsapp and email true, sms false.
    EXPECT_EQ(posts()[0].body,
              QByteArray(R"({"document_type":"invoice","document_id":"55","channels":["whatsapp","email"],"api_only":true,)"
                         R"("send_whatsapp":true,"send_email":true,"send_sms":false,"phone":"+15550111","email":"ada@example.com"})"));
    EXPECT_EQ(snackText(), QStringLiteral("Document sent on 2 channel(s)."));
    // Green stands for a full success; a partial one is shown in amber.
    EXPECT_EQ(anySnackColour(), QColor(QStringLiteral("#10B981")));
}

TEST_F(DocumentDispatchSheetTest, AWalkInSaleNamesNoRecipientAndEachSaleItsOwnCustomer)
{
    // A seeded walk-in sale and one of Grace Hopper's: the server names the customer of each, none for the first.
    QString walkIn, graces;
    // The isEmpty() checks on walkIn and graces keep the first match when several sales fit.
    for (const json::Value& v : demo->demoSales()) {
        const json::Object& sale = v.as_object();
        const QString id = json::readString(sale, "id");
        const QString customer = json::readString(sale, "customer_name");
        if (customer.isEmpty() && walkIn.isEmpty())
            walkIn = id;
        if (customer == u"Grace Hopper" && graces.isEmpty())
            graces = id;
    }
    ASSERT_FALSE(walkIn.isEmpty());
    ASSERT_FALSE(graces.isEmpty());
    // Asks the server directly first, to establish that it does name customers. Only then does the
    // missing recipient on the walk-in sale say something about the sheet.
    const json::Object answer =
        run(api->getAbsolute(QStringLiteral("/api/v1/documents/invoice/%1/dispatch-options").arg(graces)));
    const json::Object* grace = json::asObject(json::find(answer, "customer"));
    ASSERT_TRUE(grace);
    EXPECT_EQ(json::readString(*grace, "name"), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(json::readString(*grace, "phone"), QStringLiteral("+15550112"));

    InvoiceActionsData data = sale55();
    data.documentId = walkIn;
    // The local customer is cleared as well, so a recipient could come only from the server's
    // answer.
    data.customerName.reset();
    data.customerPhone.reset();
    UnifiedDocumentDispatchSheet* sheet = openActions(data);
    ASSERT_TRUE(sheet);
    // A null QString compares equal to an empty one, so either passes.
    EXPECT_EQ(sheet->targetPhone(), QString());
    EXPECT_EQ(sheet->targetEmail(), QString());
    // Without an address the email row starts unticked, unlike in the batch test, where the server
    // supplied one.
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>(QStringLiteral("channelCheck_email"))->isChecked());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("channelSubtitle_whatsapp"))->text(),
              QStringLiteral("Tap to enter recipient phone"));
}

TEST_F(DocumentDispatchSheetTest, APartialAnswerKeepsTheSheetOpenInAmber)
{
    demo->demoSales().push_back(json::Object{{"id", "55"}, {"customer_name", "Ada Lovelace"},
                                             {"customer_email", "ada@example.com"}, {"total", 3.8}});
    InvoiceActionsData data = sale55();
    data.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    UnifiedDocumentDispatchSheet* sheet = openActions(data);
    ASSERT_TRUE(sheet);
    // A click on the row, not just on its checkbox, toggles the tick. With whatsapp and email
    // ticked from the start, three channels are now chosen.
    click(sheet->findChild<QFrame*>(QStringLiteral("channelRow_webhook")));
    EXPECT_TRUE(sheet->findChild<QAbstractButton*>(QStringLiteral("channelCheck_webhook"))->isChecked());
    // Set up before the click so that a quick finish is not missed. The closed flag cannot serve
    // as the signal here, since a partial send leaves the sheet open.
    QSignalSpy done(sheet, &UnifiedDocumentDispatchSheet::dispatchFinished);
    click(sheet->findChild<QPushButton*>(QStringLiteral("sendToSelectedChannels")));
    ASSERT_TRUE(done.wait(20000));
    EXPECT_FALSE(*closed);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(anySnackText(), QStringLiteral("Sent on 2 of 3 channels. webhook: No webhook URL is configured."));
    EXPECT_EQ(anySnackColour(), QColor(QStringLiteral("#F59E0B")));
    // Send is enabled again once the attempt is over, so the user can retry.
    EXPECT_TRUE(sendEnabled(sheet));
}

TEST_F(DocumentDispatchSheetTest, SendNeedsATickedServerChannel)
{
    channelsAre(json::Array{});
    UnifiedDocumentDispatchSheet* sheet = open(UnifiedDocumentDispatchData::fromInvoiceActions(sale55()));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->channels().size(), 3u);
    // With no channel from the server, the sheet still offers three rows that open device apps.
    // These do not count as a choice for Send, which therefore stays disabled.
    for (const auto& row : sheet->channels())
        EXPECT_TRUE(row.isLocalIntent()) << row.channel.toStdString();
    EXPECT_FALSE(sendEnabled(sheet));
    // An answer that lists no channels makes discovery go on to the next path, three in all.
    EXPECT_EQ(server.requests().size(), 3u) << "every candidate path was asked";

    // The operation refuses an empty choice on its own as well.
    run(sheet->handleDispatch());
    EXPECT_EQ(anySnackText(), QStringLiteral("Please select at least one channel to dispatch."));
    EXPECT_TRUE(posts().empty());
}

TEST_F(DocumentDispatchSheetTest, AMissingPhoneIsAskedForAndCancelSendsNothing)
{
    channelsAre(json::Array{json::Object{{"channel", "whatsapp"}, {"api_enabled", true}}});
    InvoiceActionsData data = sale55();
    // The stubbed answer holds channels but no customer, so neither the sale nor the server
    // supplies a phone.
    data.customerPhone.reset();
    UnifiedDocumentDispatchSheet* sheet = openActions(data);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("channelSubtitle_whatsapp"))->text(),
              QStringLiteral("Tap to enter recipient phone"));
    // The row is ticked although its phone is missing; the phone is asked for only when Send is
    // pressed.
    ASSERT_TRUE(sendEnabled(sheet));
    click(sheet->findChild<QPushButton*>(QStringLiteral("sendToSelectedChannels")));
    auto* dialog = waitForChild<RecipientEditDialog>(QStringLiteral("recipientEditDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Recipient Phone"));
    click(dialog->findChild<QPushButton*>(QStringLiteral("recipientCancel")));
    // Nothing signals that a send did not happen, so the event loop gets 50 ms in which a stray
    // POST would show up.
    QTest::qWait(50);
    EXPECT_TRUE(posts().empty());

    // The cancelled attempt stored no phone and left Send usable, so the same click asks again.
    click(sheet->findChild<QPushButton*>(QStringLiteral("sendToSelectedChannels")));
    dialog = waitForChild<RecipientEditDialog>(QStringLiteral("recipientEditDialog"));
    ASSERT_TRUE(dialog);
    dialog->field()->clear();
    // Typed with spaces at both ends: those are trimmed, while the ones between the digit groups
    // are kept in the posted phone.
    QTest::keyClicks(dialog->field(), QStringLiteral("  +44 20 7946 0000 "));
    click(dialog->findChild<QPushButton*>(QStringLiteral("recipientConfirm")));
    // The edit fills the recipient and the row chosen before it is sent with it. The sheet closes once that
    // send succeeds (on a fast machine before the next check), so the recipient is read from what was sent.
    ASSERT_TRUE(eventually([&] { return posts().size() == 1; }));
    EXPECT_EQ(posts()[0].path, QStringLiteral("/api/v1/documents/dispatch"));
    EXPECT_EQ(json::readString(posts()[0].jsonBody().get_object(), "phone"), QStringLiteral("+44 20 7946 0000"));
}

TEST_F(DocumentDispatchSheetTest, AKitchenTicketGoesOutWithoutAPhone)
{
    channelsAre(json::Array{json::Object{{"channel", "whatsapp"}, {"api_enabled", true}}});
    // Success is given as the number 1, not as true; the sheet must still accept it and close.
    server.route("POST", QStringLiteral("/api/v1/documents/dispatch"), ServerReply::json(json::Object{{"success", 1}}));
    UnifiedDocumentDispatchData ticket;
    ticket.documentType = QStringLiteral("kot");
    ticket.documentId = QStringLiteral("31");
    ticket.documentNumber = QStringLiteral("KOT-31");
    ticket.companyName = QStringLiteral("Kitchen Order Ticket");
    ticket.tableLabel = QStringLiteral("T4");
    UnifiedDocumentDispatchSheet* sheet = open(ticket);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("channelSubtitle_whatsapp"))->text(),
              QStringLiteral("To: Kitchen / Intake Desk"));
    // No dialog is answered in this test, so the post can go out only if the missing phone does
    // not hold it back.
    click(sheet->findChild<QPushButton*>(QStringLiteral("sendToSelectedChannels")));
    ASSERT_TRUE(eventually([&] { return *closed; }));
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(json::readString(posts()[0].jsonBody().get_object(), "phone"), QString());
    EXPECT_EQ(snackText(), QStringLiteral("Document sent."));
}

TEST_F(DocumentDispatchSheetTest, EditingTheRecipientTicksItsServerRows)
{
    // The false default leaves the row unticked, so Send stays disabled until the recipient is
    // edited.
    channelsAre(json::Array{json::Object{{"channel", "sms"}, {"api_enabled", true}, {"default", false}}});
    InvoiceActionsData data = sale55();
    data.customerPhone.reset();
    UnifiedDocumentDispatchSheet* sheet = openActions(data);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sendEnabled(sheet));
    click(sheet->findChild<QPushButton*>(QStringLiteral("channelEdit_sms")));
    auto* dialog = waitForChild<RecipientEditDialog>(QStringLiteral("recipientEditDialog"));
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->field(), QStringLiteral("+15550199"));
    click(dialog->findChild<QPushButton*>(QStringLiteral("recipientConfirm")));
    // The new phone reaches the sheet some time after the click, so it is polled for before the
    // rows are checked.
    ASSERT_TRUE(eventually([&] { return sheet->targetPhone() == QStringLiteral("+15550199"); }));
    EXPECT_TRUE(sheet->findChild<QAbstractButton*>(QStringLiteral("channelCheck_sms"))->isChecked());
    // The phone is shared between rows: editing it through sms changes whatsapp too, though the
    // server offered sms alone.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("channelSubtitle_whatsapp"))->text(), QStringLiteral("To: +15550199"));
    EXPECT_TRUE(sendEnabled(sheet));
}

TEST_F(DocumentDispatchSheetTest, DeviceAppsOpenWithTheDocumentsMessage)
{
    channelsAre(json::Array{});
    InvoiceActionsData data = sale55();
    // The whatsapp link needs bare digits without leading zeros, so 0012-34 becomes 1234 in the
    // address below.
    data.customerPhone = QStringLiteral("0012-34");
    data.customerEmail = QStringLiteral("ada@example.com");
    UnifiedDocumentDispatchSheet* sheet = openActions(data);
    ASSERT_TRUE(sheet);
    click(sheet->findChild<QPushButton*>(QStringLiteral("channelOpen_whatsapp")));
    // The row itself launches the app just as its Open button does.
    click(sheet->findChild<QFrame*>(QStringLiteral("channelRow_email")));
    ASSERT_EQ(launcher.opened.size(), 2);
    // The fully encoded form is compared, so a space appears as %20, a comma as %2C and the @ of
    // the mail address as %40.
    EXPECT_EQ(launcher.opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("whatsapp://send?phone=1234&text=Hello%20Ada%20Lovelace%2C%20your%20invoice%20INV-55%20from%20Demo%20Mart."));
    EXPECT_EQ(launcher.opened[1].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:ada%40example.com?subject=invoice%20INV-55&body=Hello%20Ada%20Lovelace%2C%20your%20invoice%20INV-55%20from%20Demo%20Mart."));
    // Opening an app is not a dispatch, so the sheet stays for further channels.
    EXPECT_TRUE(sheet->isVisible());

    // From here on the fake launcher reports that no app could be opened.
    launcher.opens = false;
    click(sheet->findChild<QPushButton*>(QStringLiteral("channelOpen_sms")));
    EXPECT_EQ(anySnackText(), QStringLiteral("Could not open the app. Check that it is installed."));
}

TEST_F(DocumentDispatchSheetTest, ThermalPrintOnlyExplainsAndRepairTicketsOpenTheServersPreviewPage)
{
    channelsAre(json::Array{});
    UnifiedDocumentDispatchData ticket;
    ticket.documentType = QStringLiteral("repair");
    ticket.documentId = QStringLiteral("9");
    ticket.documentNumber = QStringLiteral("RT-9");
    ticket.showPreview = true;
    UnifiedDocumentDispatchSheet* sheet = open(ticket);
    ASSERT_TRUE(sheet);
    click(sheet->findChild<QWidget*>(QStringLiteral("thermalPrintEntry")));
    EXPECT_EQ(anySnackText(), UnifiedDocumentDispatchSheet::thermalPrintNote);
    EXPECT_TRUE(sheet->isVisible());

    click(sheet->findChild<QWidget*>(QStringLiteral("pdfPreviewEntry")));
    ASSERT_TRUE(eventually([&] { return *closed; }));
    // Home and the pushed preview page make two.
    ASSERT_EQ(nav->depth(), 2);
    auto* page = nav->top()->findChild<PageTitleBar*>();
    ASSERT_TRUE(page);
    // The number, read by the page host's title rule.
    EXPECT_EQ(page->title(), QStringLiteral("RT 9"));
    // The page asks for its content after it is shown, so the request is polled for. This also
    // guards back() below, which must not be called on an empty list.
    ASSERT_TRUE(eventually([&] {
        return !server.requestsTo(QStringLiteral("/api/v1/tenant/documents/repair/9/preview-modal")).empty();
    }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/tenant/documents/repair/9/preview-modal")).back().rawQuery,
              QByteArray("format=a4&preview_document=1"));
}

TEST_F(DocumentDispatchSheetTest, APreviewActionOfTheDocumentRunsInsteadOfThePreview)
{
    channelsAre(json::Array{});
    int previews = 0;
    UnifiedDocumentDispatchData data = UnifiedDocumentDispatchData::fromInvoiceActions(sale55());
    // Captures a local by reference, which holds because the test waits for the sheet to close
    // before the counter goes out of scope.
    data.onPreview = [&previews] { ++previews; };
    UnifiedDocumentDispatchSheet* sheet = open(data);
    ASSERT_TRUE(sheet);
    click(sheet->findChild<QWidget*>(QStringLiteral("pdfPreviewEntry")));
    ASSERT_TRUE(eventually([&] { return *closed; }));
    EXPECT_EQ(previews, 1);
    // Only the home page is left: the callback took the place of pushing a preview page.
    EXPECT_EQ(nav->depth(), 1);
}
