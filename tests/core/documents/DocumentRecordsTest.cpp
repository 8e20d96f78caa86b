/*
 * Checks the records that describe a finished sale and the document to be sent. JSON is read into
 * the post-sale record with defaults for what is absent, that record is converted into the sheet's
 * document, and the document then yields its context line, heading and PDF path. Ids that can't
 * stand in a path must end in an exception before any path is returned.
 */
#include "core/api/ApiException.h"
#include "core/documents/InvoiceActionsData.h"
#include "core/documents/UnifiedDocumentDispatchData.h"

#include <gtest/gtest.h>

namespace {

// A fixed afternoon time with a one-digit day and hour, so the expected text shows the 12-hour
// clock and the lack of leading zeros.
const QDateTime kNow(QDate(2025, 3, 5), QTime(14, 7));

// Sets only the kind and the id; all other fields keep their defaults.
UnifiedDocumentDispatchData document(const QString& type, const QString& id)
{
    UnifiedDocumentDispatchData d;
    d.documentType = type;
    d.documentId = id;
    return d;
}

} // namespace

TEST(DocumentRecordsTest, PostSaleRecordWithOnlyASaleIdTakesEveryDefault)
{
    // The numeric sale id stands in for the absent document id and becomes the text "17".
    const InvoiceActionsData d = InvoiceActionsData::fromJson(json::parse(std::string_view(R"({"sale_id": 17})")));
    EXPECT_EQ(d.documentId, QStringLiteral("17"));
    EXPECT_EQ(d.documentType, QStringLiteral("invoice"));
    EXPECT_EQ(d.invoiceNumber, QString());
    EXPECT_EQ(d.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(d.taxLabel, QStringLiteral("Tax"));
    EXPECT_EQ(d.total, 0.0);
    EXPECT_EQ(d.dueAmount, 0.0);
    // The paid amount stays unset when the answer doesn't give it, whereas the due amount falls
    // back to zero.
    EXPECT_FALSE(d.paidAmount);
    EXPECT_TRUE(d.lines.empty());
    // A value that is not an object reads as an empty one.
    EXPECT_EQ(InvoiceActionsData::fromJson(json::Value("x")).documentType, QStringLiteral("invoice"));
}

TEST(DocumentRecordsTest, PostSaleRecordReadsLinesAmountsAndTexts)
{
    // Mixes the forms a value may arrive in: null, a number where text is wanted, text where a
    // number is wanted, blanks only, and an empty string. The null document id falls through to
    // the sale id.
    const InvoiceActionsData d = InvoiceActionsData::fromJson(json::parse(std::string_view(R"({
        "document_id": null, "sale_id": "S-9", "invoice_number": 1001, "total": "12.5", "paid_amount": 10,
        "customer_phone": "   ", "customer_name": " Ada ", "tax_id": "", "is_india": "true", "tax_rate": 18,
        "lines": [
            {"name": "Tea", "unit_price": "2.50", "quantity": 3},
            {"unit_price": 4, "line_total": "n/a"},
            {"name": "Cake", "unit_price": 3, "quantity": null},
            "not a line"
        ]})")));
    EXPECT_EQ(d.documentId, QStringLiteral("S-9"));
    EXPECT_EQ(d.invoiceNumber, QStringLiteral("1001"));
    EXPECT_EQ(d.total, 12.5);
    EXPECT_EQ(d.paidAmount, 10.0);
    // Text of nothing but blanks counts as absent, while " Ada " below is only trimmed.
    EXPECT_FALSE(d.customerPhone);
    EXPECT_EQ(d.customerName, QStringLiteral("Ada"));
    EXPECT_FALSE(d.taxId);
    EXPECT_FALSE(d.isIndia) << "only the JSON true means India";
    EXPECT_EQ(d.taxRate, 18.0);
    // Four entries give three lines, because the plain string is skipped.
    ASSERT_EQ(d.lines.size(), 3u);
    // No line total is given, so it is worked out: 2.50 times 3 is 7.5.
    EXPECT_EQ(d.lines[0], (ReceiptLine{QStringLiteral("Tea"), 3, 2.5, 7.5}));
    // A line total that is present but unreadable becomes 0; it is not worked out from the price
    // of 4. The missing name becomes "Item" and the missing quantity 1.
    EXPECT_EQ(d.lines[1], (ReceiptLine{QStringLiteral("Item"), 1, 4, 0}));
    // A null quantity counts as 1, so the total is 3 times 1.
    EXPECT_EQ(d.lines[2], (ReceiptLine{QStringLiteral("Cake"), 1, 3, 3}));
}

TEST(DocumentRecordsTest, InvoiceActionsBecomeThePaidDocumentOfTheSheet)
{
    InvoiceActionsData in;
    in.documentId = QStringLiteral("55");
    in.invoiceNumber = QStringLiteral("INV-55");
    in.actionsEndpoint = QStringLiteral("/api/v1/documents/invoice/55/options");
    in.paidAmount = 5;
    // The input names no send endpoint, so the general dispatch path is used, and the document is
    // marked as paid.
    UnifiedDocumentDispatchData out = UnifiedDocumentDispatchData::fromInvoiceActions(in);
    EXPECT_EQ(out.documentNumber, QStringLiteral("INV-55"));
    EXPECT_EQ(out.dispatchOptionsEndpoint, in.actionsEndpoint);
    EXPECT_EQ(out.dispatchEndpoint, QStringLiteral("/api/v1/documents/dispatch"));
    EXPECT_EQ(out.status, QStringLiteral("Paid"));
    EXPECT_TRUE(out.showPreview);
    EXPECT_EQ(out.paidAmount, 5.0);
    EXPECT_FALSE(out.tableLabel);
    EXPECT_FALSE(out.onPreview);

    // A send endpoint on the record replaces the general one. The conversion is run again because
    // the earlier result is a separate object.
    in.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    out = UnifiedDocumentDispatchData::fromInvoiceActions(in);
    EXPECT_EQ(out.dispatchEndpoint, QStringLiteral("/api/v1/tenant/dispatch/batch-send"));
}

TEST(DocumentRecordsTest, ContextLineNamesTableOrCustomerThenTimeThenTaxId)
{
    UnifiedDocumentDispatchData d;
    // With neither table nor customer name the line starts with the word "Customer".
    EXPECT_EQ(d.subtitleContext(kNow), QStringLiteral("Customer \u2022 5 Mar 2025, 2:07 PM"));

    // Both a table and a name are set, and the table wins. The India flag turns the tax id's label
    // into GSTIN.
    d.tableLabel = QStringLiteral("T4");
    d.customerName = QStringLiteral("Ada");
    d.taxId = QStringLiteral("29ABCDE1234F1Z5");
    d.isIndia = true;
    EXPECT_EQ(d.subtitleContext(kNow), QStringLiteral("Table T4 \u2022 5 Mar 2025, 2:07 PM \u2022 GSTIN: 29ABCDE1234F1Z5"));

    // Without the table the name comes back, followed by the device. The detail line takes the
    // place of the time, and an empty tax label falls back to "Tax ID".
    d.tableLabel.reset();
    d.device = QStringLiteral("iPhone 12");
    d.isIndia = false;
    d.taxLabel = QString();
    d.detailLine = QStringLiteral("Due 9 Mar");
    EXPECT_EQ(d.subtitleContext(kNow), QStringLiteral("Ada \u2022 iPhone 12 \u2022 Due 9 Mar \u2022 Tax ID: 29ABCDE1234F1Z5"));

    // Name, device and tax id are still set, yet this detail line is the whole result, so nothing
    // is said twice.
    d.detailLine = QStringLiteral("Table: 4 \u2022 Seats 2");
    EXPECT_EQ(d.subtitleContext(kNow), QStringLiteral("Table: 4 \u2022 Seats 2"));
}

TEST(DocumentRecordsTest, PdfPathFollowsTheKindUnlessTheDocumentNamesOne)
{
    // The kind is trimmed and compared without regard to case, so " Quote " and "quotation" share
    // a path. A kitchen ticket uses the sales path, and the slash and question mark in its id are
    // encoded so they can't end the segment or start a query.
    struct Case {
        const char* type;
        const char* id;
        const char* path;
    } cases[] = {
        {"invoice", "12", "/sales/12/pdf"},
        {" Quote ", "9", "/quotations/9/pdf"},
        {"quotation", "9", "/quotations/9/pdf"},
        {"job_sheet", "9", "/api/tenant/repair/tickets/9/intake-sheet"},
        {"kot", "a/b?c", "/sales/a%2Fb%3Fc/pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(document(QString::fromLatin1(c.type), QString::fromLatin1(c.id)).pdfPath(), QString::fromLatin1(c.path));
    }
    UnifiedDocumentDispatchData own = document(QStringLiteral("invoice"), QStringLiteral("12"));
    // The path already has a format, so 80mm is replaced by a4 where it stands and the copy
    // parameter survives. The generated path below has no query and gets one added.
    own.pdfEndpoint = QStringLiteral("/api/v1/pos/receipts/12.pdf?format=80mm&copy=2");
    EXPECT_EQ(own.pdfPathForFormat(QStringLiteral("a4")), QStringLiteral("/api/v1/pos/receipts/12.pdf?format=a4&copy=2"));
    EXPECT_EQ(document(QStringLiteral("invoice"), QStringLiteral("42")).pdfPathForFormat(QStringLiteral("80mm")),
              QStringLiteral("/sales/42/pdf?format=80mm"));
}

TEST(DocumentRecordsTest, IdsThatCannotNameARecordAreRefused)
{
    // An empty id would leave a hole in the path, and dot segments would point to another level.
    // Both path shapes, sales and repair tickets, have to refuse them.
    for (const char* id : {"", ".", ".."}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(document(QStringLiteral("invoice"), QString::fromLatin1(id)).pdfPath(), ApiException);
        EXPECT_THROW(document(QStringLiteral("repair"), QString::fromLatin1(id)).pdfPath(), ApiException);
    }
}

TEST(DocumentRecordsTest, AbsolutePdfPathsAreApiPathsAndFullAddresses)
{
    EXPECT_TRUE(UnifiedDocumentDispatchData::isPdfPathAbsoluteFor(QStringLiteral("https://cdn.example/x.pdf")));
    EXPECT_TRUE(UnifiedDocumentDispatchData::isPdfPathAbsoluteFor(QStringLiteral("/api/tenant/repair/tickets/1/intake-sheet")));
    EXPECT_FALSE(UnifiedDocumentDispatchData::isPdfPathAbsoluteFor(QStringLiteral("/sales/1/pdf")));
    // Without the leading slash the text is no API path, even though it begins with "api".
    EXPECT_FALSE(UnifiedDocumentDispatchData::isPdfPathAbsoluteFor(QStringLiteral("api/v1/x")));
}

TEST(DocumentRecordsTest, HeadingsNameTheDocumentByItsType)
{
    EXPECT_EQ(document(QStringLiteral("invoice"), QStringLiteral("1")).documentHeading(), QStringLiteral("INVOICE"));
    EXPECT_EQ(document(QStringLiteral("quotation"), QStringLiteral("1")).documentHeading(), QStringLiteral("QUOTATION"));
    EXPECT_EQ(document(QStringLiteral("kot"), QStringLiteral("1")).documentHeading(), QStringLiteral("KITCHEN ORDER TICKET"));
    // The kind's spelling doesn't matter here, and the id has no part in the heading.
    EXPECT_EQ(document(QStringLiteral("Invoice"), QStringLiteral("preview")).documentHeading(), QStringLiteral("INVOICE"));
}
