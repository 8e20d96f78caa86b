/*
 * Checks how a kitchen ticket is turned into printed lines and into a document for sending and
 * previewing. Each test parses a ticket from JSON, as a server's answer would be, and compares the
 * slip's lines and the document's fields with fixed English text. Much of it concerns missing or
 * blank values: which lines vanish, which fall back to a label, and which ids get no preview
 * address.
 */
#include "core/api/ApiException.h"
#include "features/restaurant/KitchenTicketSlip.h"
#include "l10n/AppLocalizations.h"

#include <gtest/gtest.h>

namespace {

// Going through fromJson puts the model's own defaults under test as well, such as the status and
// service type of a ticket that names neither.
KitchenTicketModel ticket(const char* text)
{
    return KitchenTicketModel::fromJson(json::parse(std::string_view(text)));
}

// Local times in the answer, so the printed times do not depend on the machine's zone.
TEST(KitchenTicketSlipTest, SlipOfAFullTicket)
{
    // The blanks are deliberate. Text is trimmed, and what is then empty prints no line. A
    // modifier's label is used only when it has no name: {"label": "ignored", "name": "   "}
    // prints nothing, nor does the one with just a price.
    const KitchenTicketModel t = ticket(R"({
        "id": 41, "kot_number": "   ", "table_name": "T4", "service_type": "dine_in", "server_name": "Maria",
        "created_at": "2024-03-07T19:05:00", "prep_minutes": 15, "kitchen_notes": "  Allergy at table  ",
        "items": [
          {"name": "Rice", "price": 4, "quantity": 2.0, "variant": "Large", "spice_level": "Hot",
           "modifiers": [{"name": " Ghee "}, {"label": "  Extra cheese "}, {"label": "ignored", "name": "   "}, {"price": 1}],
           "note": "  No onions "},
          {"name": "Dal", "price": 3, "quantity": 1.5, "variant": "", "note": "   "},
          {"name": "Water", "price": 1, "quantity": 0.5}
        ]})");
    // Whole quantities print without decimals, so 2.0 becomes "2" while 1.5 stays. Empty strings
    // are the blank lines between the head, the items, the note and the times.
    const QStringList expected{
        QStringLiteral("Table: T4"),
        QStringLiteral("Service: Dine-In"),
        QStringLiteral("Server: Maria"),
        QString(),
        QStringLiteral("2 x Rice"),
        QStringLiteral("   - Large"),
        QStringLiteral("   - Spice: Hot"),
        QStringLiteral("   + Ghee"),
        QStringLiteral("   + Extra cheese"),
        QStringLiteral("   * No onions"),
        QStringLiteral("1.5 x Dal"),
        QStringLiteral("0.5 x Water"),
        QString(),
        QStringLiteral("Note: Allergy at table"),
        QString(),
        QStringLiteral("Sent: 2024-03-07 19:05"),
        QStringLiteral("Prep target: 15 min"),
    };
    EXPECT_EQ(KitchenTicketSlip::lines(t), expected);

    // As a document: a number of blanks only becomes "#KOT-" and the id.
    bool previewed = false;
    // Building the document must not run the callback; it is kept as onPreview and called further
    // down.
    const UnifiedDocumentDispatchData doc = KitchenTicketSlip::document(t, [&] { previewed = true; });
    EXPECT_EQ(doc.documentNumber, QStringLiteral("#KOT-41"));
    EXPECT_EQ(doc.documentType, QStringLiteral("kot"));
    EXPECT_EQ(doc.companyName, QStringLiteral("Kitchen Order Ticket"));
    EXPECT_EQ(doc.tableLabel, QStringLiteral("T4"));
    EXPECT_EQ(doc.detailLine, QStringLiteral("Table: T4 \u2022 Sent at 19:05"));
    EXPECT_EQ(doc.pdfEndpoint, QStringLiteral("/api/v1/tenant/documents/kot/41/preview-modal"));
    // The JSON has no status, so this is the default.
    EXPECT_EQ(doc.status, QStringLiteral("pending"));
    ASSERT_EQ(doc.lines.size(), 3u);
    // The Dal has a price of 3 in the JSON, yet its line carries zero amounts: the kitchen's
    // document shows quantities only.
    EXPECT_EQ(doc.lines[1], (ReceiptLine{QStringLiteral("Dal"), 1.5, 0.0, 0.0}));
    EXPECT_TRUE(doc.showPreview);
    doc.onPreview();
    EXPECT_TRUE(previewed);
}

TEST(KitchenTicketSlipTest, TicketsWithoutTableServerOrTimes)
{
    // Without a table the service label takes its place. The blank note adds no line, and without
    // created_at the detail line has no "Sent at" part.
    const KitchenTicketModel takeaway = ticket(R"({"id": 7, "service_type": "takeaway", "kitchen_notes": "   "})");
    EXPECT_EQ(KitchenTicketSlip::lines(takeaway),
              (QStringList{QStringLiteral("Table: Takeaway"), QStringLiteral("Service: Takeaway"), QString()}));
    EXPECT_EQ(KitchenTicketSlip::detailLine(takeaway), QStringLiteral("Table: Takeaway"));

    const KitchenTicketModel dineIn = ticket(R"({"id": "a/b", "kot_number": " K-9 ", "server_name": ""})");
    EXPECT_EQ(KitchenTicketSlip::lines(dineIn).mid(0, 2),
              (QStringList{QStringLiteral("Table: Dine-In"), QStringLiteral("Service: Dine-In")}));
    // Table, service and one blank line: an empty server name prints no "Server:" line.
    EXPECT_EQ(KitchenTicketSlip::lines(dineIn).size(), 3);
    const UnifiedDocumentDispatchData doc = KitchenTicketSlip::document(dineIn, [] {});
    // Service types by their labels, never their codes; in English, as the rest of a printed ticket.
    EXPECT_EQ(doc.detailLine, QStringLiteral("Table: Dine-In"));
    EXPECT_EQ(doc.tableLabel, QStringLiteral("Dine-In"));
    // The current language is shared by the whole process, so it is set back two lines below;
    // otherwise later tests would run in Arabic.
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
    EXPECT_EQ(KitchenTicketSlip::lines(dineIn).value(1), QStringLiteral("Service: Dine-In"));
    AppLocalizations::setCurrent(AppLocalizations());
    EXPECT_EQ(doc.documentNumber, QStringLiteral("K-9"));
    // The slash in the id is encoded as %2F. Left as it is, "a/b" would split into two segments of
    // the path.
    EXPECT_EQ(doc.pdfEndpoint, QStringLiteral("/api/v1/tenant/documents/kot/a%2Fb/preview-modal"));

    // An id that names no record has no preview page: the ".." would reach "/documents/preview-modal".
    for (const char* id : {R"({"id": ".."})", R"({"id": "."})"}) {
        const KitchenTicketModel dots = ticket(id);
        EXPECT_THROW(KitchenTicketSlip::previewRoute(dots), ApiException) << id;
        // Building the document does not throw for such an id. It leaves the endpoint unset, and
        // the exception comes only when pdfPath() is asked for.
        const UnifiedDocumentDispatchData refused = KitchenTicketSlip::document(dots, [] {});
        EXPECT_FALSE(refused.pdfEndpoint.has_value()) << id;
        EXPECT_THROW(refused.pdfPath(), ApiException) << id;
    }
}

} // namespace
