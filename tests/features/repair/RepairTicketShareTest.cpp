/*
 * Checks how a repair ticket's JSON becomes the texts, addresses and document data used for
 * sharing it, and how the two sheets that offer this behave. The plain tests pass small JSON
 * objects straight to the static functions of RepairTicketShare. The fixture tests open a real
 * sheet on the signed-in screen through a detached coroutine, click a tile or close the sheet, and
 * mostly wait for that coroutine to end before they look at the result. Opened addresses are read
 * from the fixture's launcher, whose list keeps growing during one test, and copied text is read
 * from the clipboard.
 */
#include "support/JsonSamples.h"
#include "support/ScreenTheme.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "BuildSettings.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/repair/RepairTicketShare.h"
#include "features/repair/widgets/TicketShareSheet.h"
#include "features/repair/widgets/showRepairUnifiedDispatchSheet.h"
#include "features/repair/widgets/showTicketShareSheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(RepairTicketShareTest, TitlesChipsAndStatusLabels)
{
    EXPECT_EQ(RepairTicketShare::statusLabel(QStringLiteral("ready_for_pickup")), QStringLiteral("Ready for pickup"));
    // A code made only of underscores has no words to show, so it comes back unchanged instead of
    // as a blank label.
    EXPECT_EQ(RepairTicketShare::statusLabel(QStringLiteral("__")), QStringLiteral("__"));
    EXPECT_EQ(RepairTicketShare::shareTitle(parsedObject(R"({"device": "Phone"})")), QStringLiteral("Ticket Created"));
    EXPECT_EQ(RepairTicketShare::shareTitle(parsedObject(R"({"id": 57})")), QStringLiteral("Ticket #57 Created"));
    EXPECT_EQ(RepairTicketShare::deviceChip(parsedObject(R"({"device": "iPhone", "status": "under_diagnosis"})")),
              QStringLiteral("iPhone  •  Under diagnosis"));
    EXPECT_EQ(RepairTicketShare::deviceChip(parsedObject(R"({"device": "iPhone"})")), QStringLiteral("iPhone"));
    // The device leads the chip: a status without a device gives no chip at all, while a device
    // without a status stands alone, with no bullet after it.
    EXPECT_TRUE(RepairTicketShare::deviceChip(parsedObject(R"({"status": "received"})")).isEmpty());

    // The order of preference for the number: an id that already starts with "#" is taken as it
    // is, then ticket_number gets a "#", then a bare id or ticket_id gets "#REP-". So id 57 with
    // RT-9 gives "#RT-9", but id "#A1" with RT-9 stays "#A1".
    const std::pair<const char*, const char*> titles[] = {
        {R"({"id": 57})", "#REP-57"},
        {R"({"id": 57, "ticket_number": "RT-9"})", "#RT-9"},
        {R"({"id": "#A1", "ticket_number": "RT-9"})", "#A1"},
        {R"({"ticket_id": 8})", "#REP-8"},
        {R"({})", "TICKET"},
    };
    for (const auto& [map, title] : titles)
        EXPECT_EQ(RepairTicketShare::documentTitle(parsedObject(map)), QString::fromUtf8(title)) << map;
}

TEST(RepairTicketShareTest, OnlyHttpsAddressesOnTheWhatsAppHostOpen)
{
    const QString chat = QString::fromUtf8(build::whatsappChatUrl);
    // The ampersand has to arrive as %26. Left bare it would start a second query parameter and
    // the message would end after "Ticket 5". The comparison uses the encoded bytes because a
    // decoded form would hide the difference.
    EXPECT_EQ(RepairTicketShare::whatsAppAddress(parsedObject(R"({"share_text": "Ticket 5 & more"})")).toEncoded(),
              (chat + QStringLiteral("?text=Ticket%205%20%26%20more")).toUtf8());
    // The host is compared as a whole, so a longer host that merely begins with "wa.me" is
    // refused. Plain http, a user name before the host and other schemes are refused as well, even
    // where the rest of the address looks right.
    const std::pair<QString, bool> cases[] = {
        {chat + QStringLiteral("15550111?text=hi"), true},
        {QStringLiteral("https://api.whatsapp.com/send?text=hi"), true},
        {QStringLiteral("http://wa.me/15550111"), false},
        {QStringLiteral("https://wa.me.evil.example/15550111"), false},
        {QStringLiteral("https://user@wa.me/1"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("whatsapp://send?text=hi"), false},
    };
    for (const auto& [address, opens] : cases) {
        json::Object ticket{{"whatsapp_url", json::str(address)}};
        // A refused address comes back as an empty QUrl, so emptiness is the whole answer to
        // whether it opens.
        EXPECT_EQ(!RepairTicketShare::whatsAppAddress(ticket).isEmpty(), opens) << address.toStdString();
    }
}

TEST(RepairTicketShareTest, TheRepairDocumentTakesTheTicketsCustomerAndDevice)
{
    // The ticket carries two phone numbers on purpose: the ticket's own customer_phone wins over
    // the one inside customer, while name and email come from the nested object. With no "device"
    // key, "model" fills the device.
    const UnifiedDocumentDispatchData d = RepairTicketShare::dispatchData(parsedObject(
        R"({"id": 57, "model": "Pixel 7", "customer": {"name": "Ada", "phone": "+1555", "email": "a@b.c"},
            "customer_phone": "+1999", "problem_reported": "No power"})"));
    EXPECT_EQ(d.documentType, QStringLiteral("repair"));
    EXPECT_EQ(d.documentNumber, QStringLiteral("#REP-57"));
    EXPECT_EQ(d.companyName, QStringLiteral("Service & Repairs"));
    EXPECT_EQ(d.customerName, QStringLiteral("Ada"));
    EXPECT_EQ(d.customerPhone, QStringLiteral("+1999"));
    EXPECT_EQ(d.customerEmail, QStringLiteral("a@b.c"));
    EXPECT_EQ(d.device, QStringLiteral("Pixel 7"));
    EXPECT_EQ(d.issue, QStringLiteral("No power"));
    // The endpoints use the raw id 57, not the printed number "#REP-57".
    EXPECT_EQ(d.pdfEndpoint, QStringLiteral("/api/tenant/repair/tickets/57/intake-sheet"));
    EXPECT_EQ(d.dispatchOptionsEndpoint, QStringLiteral("/api/v1/documents/repair/57/dispatch-options"));
    EXPECT_EQ(d.dispatchEndpoint, QStringLiteral("/api/v1/documents/dispatch"));
    EXPECT_FALSE(d.showPreview);
    EXPECT_TRUE(d.lines.empty());

    // Without an id there is no record to ask the server about.
    const UnifiedDocumentDispatchData none = RepairTicketShare::dispatchData(parsedObject(R"({"device": "Laptop"})"));
    EXPECT_EQ(none.documentNumber, QStringLiteral("TICKET"));
    EXPECT_FALSE(none.pdfEndpoint);
    EXPECT_FALSE(none.dispatchOptionsEndpoint);
}

// Runs the sheets on the signed-in home screen. Each call of tap() leaves the title and subtitle
// it saw in the two fields, so a test has to check them before its next tap.
class TicketShareSheetTest : public SignedInScreenFixture {
protected:
    // Opens the share sheet for `ticket`, taps the tile and waits for the sheet to finish.
    void tap(const char* ticket, const QString& tile)
    {
        bool done = false;
        json::Object map = parsedObject(ticket);
        QPointer<QWidget> context(home);
        startDetached(
            [](QPointer<QWidget> ctx, json::Object t, bool* finished) -> QCoro::Task<void> {
                co_await showTicketShareSheet(ctx, std::move(t));
                *finished = true;
            }(context, std::move(map), &done),
            "test share sheet");
        auto* sheet = waitForChild<TicketShareSheet>(QStringLiteral("ticketShareSheet"));
        ASSERT_TRUE(sheet);
        // The labels are read before the click, since the click finishes the sheet and its widgets
        // may not outlive that.
        lastTitle = sheet->findChild<QLabel*>(QStringLiteral("ticketShareTitle"))->text();
        lastSubtitle = sheet->findChild<QLabel*>(QStringLiteral("ticketShareWhatsAppSubtitle"))->text();
        click(sheet->findChild<QPushButton*>(tile));
        // The flag is set only after the awaited call has returned, so whatever the sheet does
        // before returning has happened by now.
        ASSERT_TRUE(eventually([&] { return done; }));
    }

    QString lastTitle;
    QString lastSubtitle;
};

TEST_F(TicketShareSheetTest, WhatsAppOpensOnlyTheWhatsAppHostAndSystemShareCopiesTheText)
{
    tap(R"({"id": 12, "share_text": "Track: https://t.example/12", "customer_phone": "+15550111",
            "whatsapp_url": "https://wa.me/15550111?text=Track"})",
        QStringLiteral("ticketShareWhatsApp"));
    EXPECT_EQ(lastTitle, QStringLiteral("Ticket #12 Created"));
    EXPECT_EQ(lastSubtitle, QStringLiteral("Send to +15550111"));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl(QStringLiteral("https://wa.me/15550111?text=Track")));

    // The raw string needs its own delimiter "j": the text contains a closing parenthesis followed
    // by a quote, which would end a plain R"( literal too early.
    tap(R"j({"share_text": "x", "whatsapp_url": "javascript:alert(1)"})j", QStringLiteral("ticketShareWhatsApp"));
    EXPECT_EQ(lastSubtitle, QStringLiteral("Opens WhatsApp with the message"));
    // Still 1 from the first tap: the refused address never reached the launcher, and the user
    // gets a message instead.
    EXPECT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(eventually([] { return anySnackText() == u"Could not open WhatsApp."; }));

    tap(R"({"share_text": "Track: https://t.example/12"})", QStringLiteral("ticketShareSystem"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Track: https://t.example/12"));
    EXPECT_EQ(launcher.opened.size(), 1);
}

TEST_F(TicketShareSheetTest, TheRepairDocumentOpensTheDispatchSheet)
{
    bool done = false;
    QPointer<QWidget> context(home);
    json::Object ticket = parsedObject(R"({"id": 57, "ticket_number": "RT-9", "customer_name": "Ada"})");
    startDetached(
        [](QPointer<QWidget> ctx, json::Object t, bool* finished) -> QCoro::Task<void> {
            co_await showRepairUnifiedDispatchSheet(ctx, std::move(t));
            *finished = true;
        }(context, std::move(ticket), &done),
        "test dispatch sheet");
    auto* sheet = waitForChild<UnifiedDocumentDispatchSheet>(QStringLiteral("unifiedDocumentDispatchSheet"));
    ASSERT_TRUE(sheet);
    // The ticket has both an id and a ticket_number, so the sheet's data shows the same preference
    // as documentTitle().
    EXPECT_EQ(sheet->data().documentNumber, QStringLiteral("#RT-9"));
    EXPECT_EQ(sheet->data().customerName, QStringLiteral("Ada"));
    // Pictures are taken only when a directory is set; the checks around them run either way.
    if (screenshots::directory().isEmpty() == false) {
        for (const bool dark : {false, true}) {
            applyScreenTheme(theme.get(), dark);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("repair_dispatch_") + (dark ? "dark" : "light"));
        }
        resetScreenTheme();
    }
    // Nothing was clicked here, so the sheet must be closed by hand for the awaiting coroutine to
    // go on and set the flag while that local still exists.
    AdaptiveSheetHost::close(sheet);
    EXPECT_TRUE(eventually([&] { return done; }));
}

TEST_F(TicketShareSheetTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme.get(), dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            // Gives a tag such as "1280x800_dark", so no picture overwrites another.
            const QString tag = QStringLiteral("%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
            QPointer<QWidget> context(home);
            json::Object ticket = parsedObject(R"({"id": 57, "device": "iPhone 13", "status": "under_diagnosis",
                                             "customer_phone": "+15550111", "share_text": "Track your repair"})");
            startDetached(showTicketShareSheet(context, std::move(ticket)), "screenshot share sheet");
            auto* sheet = waitForChild<TicketShareSheet>(QStringLiteral("ticketShareSheet"));
            ASSERT_TRUE(sheet);
            QTest::qWait(50);
            screenshots::saveWithDialogs(window.get(), QStringLiteral("ticket_share_") + tag);
            AdaptiveSheetHost::close(sheet);
            // Lets the event loop finish the closed sheet before the next round looks for a new
            // one under the same object name.
            QTest::qWait(20);
        }
    }
    resetScreenTheme();
}

} // namespace
