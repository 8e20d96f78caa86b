/*
 * Builds receipt PDFs from one small cart and reads them back, checking page sizes and the text on
 * them. The cart goes through ReceiptPdf::build once per paper format, and PdfInspection turns the
 * bytes into sizes or plain text to compare. The last test skips the PDF and checks the same cart
 * turned into dispatch data. Each test takes its own copy of the cart, so changes made in one do
 * not reach another.
 */
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "features/pos/InvoicePreviewData.h"
#include "features/pos/ReceiptPdf.h"
#include "support/DocumentSamples.h"
#include "support/PdfInspection.h"

#include <gtest/gtest.h>

namespace {

// The totals are set by hand and must match the items: 1850.00 + 0.69 (2.75 x 0.25 = 0.6875) +
// 5.70 = 1856.39. Change an item and both totals, and the texts the tests look for, have to change
// with it.
InvoicePreviewData cart()
{
    InvoicePreviewData d;
    d.companyName = QStringLiteral("Demo Mart");
    d.items = {DocumentSamples::cartItem(QStringLiteral("Espresso Beans 1kg"), 1850, 1),
               DocumentSamples::cartItem(QStringLiteral("Oat Milk 1L"), 2.75, 0.25),
               DocumentSamples::cartItem(QStringLiteral("Croissant"), 1.9, 3)};
    d.subtotal = 1856.39;
    d.total = 1856.39;
    d.notes = QStringLiteral("Gift wrap");
    return d;
}

// Runs of spaces and line breaks become one space, so a table row can be looked for as one string
// whatever gaps the layout leaves between its columns.
QString flat(const QByteArray& pdf) { return PdfInspection::text(pdf).simplified(); }

} // namespace

TEST(ReceiptPdfTest, EveryPaperHasItsSizeAndRollsGrow)
{
    const InvoicePreviewData d = cart();
    struct Case {
        ReceiptFormat format;
        double width;
        // Zero stands for a roll, whose length depends on its content, so the height check is left
        // out for it.
        double height;
    } cases[] = {{ReceiptFormat::a4, 595.28, 841.89}, {ReceiptFormat::letter, 612, 792},
                 {ReceiptFormat::thermal80, 226.77, 0}, {ReceiptFormat::thermal58, 164.41, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ReceiptFormats::label(c.format).toStdString());
        const auto pages = PdfInspection::pageSizes(ReceiptPdf::build(d, c.format));
        // Stops here on a wrong page count, because the first page is indexed next.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width(), c.width, 0.5);
        if (c.height > 0)
            EXPECT_NEAR(pages[0].height(), c.height, 0.5);
    }
    InvoicePreviewData big = d;
    for (int i = 0; i < 60; ++i)
        big.items.push_back(DocumentSamples::cartItem(QStringLiteral("Bagel %1").arg(i), 1.25, 1));
    const double small = PdfInspection::pageSizes(ReceiptPdf::build(d, ReceiptFormat::thermal58)).at(0).height();
    const auto grown = PdfInspection::pageSizes(ReceiptPdf::build(big, ReceiptFormat::thermal58));
    ASSERT_EQ(grown.size(), 1u);
    // Sixty more items must lengthen the roll by over 960 points, 16 for each, while it stays a
    // single page.
    EXPECT_GT(grown[0].height(), small + 60 * 16);
}

TEST(ReceiptPdfTest, StandardReceiptIsAPreviewWithGroupedMoney)
{
    const QString text = flat(ReceiptPdf::build(cart(), ReceiptFormat::letter));
    for (const char* expected : {"INVOICE PREVIEW", "Pending \u2014 not yet finalized", "Item Qty Unit Price Amount",
                                 "Espresso Beans 1kg 1 $1,850.00 $1,850.00", "Oat Milk 1L 0.25 $2.75 $0.69",
                                 "Croissant 3 $1.90 $5.70", "Subtotal $1,856.39", "Grand Total $1,856.39",
                                 "Notes: Gift wrap"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The plain cart sets no customer, tax, discount or payment, so none of these labels may be
    // printed. The search is by substring: "Tax" anywhere in the text fails it.
    for (const char* absent : {"Bill to", "Tax ID", "Discount", "Tax", "Amount Paid", "Due Balance"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
}

TEST(ReceiptPdfTest, IndiaSplitsTheTaxAndADueShowsWhatWasPaid)
{
    InvoicePreviewData d = cart();
    d.isIndia = true;
    d.taxLabel = QStringLiteral("GST");
    d.taxId = QStringLiteral("29ABCDE1234F1Z5");
    d.customerName = QStringLiteral("Asha");
    d.currencySymbol = QStringLiteral("\u20B9");
    d.tax = 18;
    d.discount = 10;
    d.amountPaid = 1000;
    // Worked out by hand: 1856.39 + 18 tax - 10 discount - 1000 paid = 864.39. The tax of 18 is
    // expected as two halves of 9.00.
    d.dueAmount = 864.39;
    for (ReceiptFormat format : {ReceiptFormat::a4, ReceiptFormat::thermal80}) {
        SCOPED_TRACE(ReceiptFormats::label(format).toStdString());
        const QString text = flat(ReceiptPdf::build(d, format));
        for (const char* expected : {"GSTIN: 29ABCDE1234F1Z5", "CGST +\u20B99.00", "SGST +\u20B99.00",
                                     "Discount -\u20B910.00", "\u20B91,000.00", "Due Balance \u20B9864.39"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_TRUE(flat(ReceiptPdf::build(d, ReceiptFormat::a4)).contains(QStringLiteral("Bill to: Asha")));
    EXPECT_TRUE(flat(ReceiptPdf::build(d, ReceiptFormat::thermal58)).contains(QStringLiteral("Customer: Asha")));

    d.isIndia = false;
    d.taxLabel = QStringLiteral("Tax");
    d.taxId = QStringLiteral("EIN 12-345");
    // A tenth of a cent is expected to count as nothing due, so no balance row may appear. The
    // rupee sign, tax and payment set above still apply.
    d.dueAmount = 0.001;
    const QString abroad = flat(ReceiptPdf::build(d, ReceiptFormat::thermal80));
    EXPECT_TRUE(abroad.contains(QStringLiteral("Tax +\u20B918.00")));
    EXPECT_TRUE(abroad.contains(QStringLiteral("Tax ID: EIN 12-345")));
    EXPECT_FALSE(abroad.contains(QStringLiteral("CGST")));
    EXPECT_FALSE(abroad.contains(QStringLiteral("Due Balance")));
}

TEST(ReceiptPdfTest, TheDispatchHandOffCarriesTheCartAsLines)
{
    InvoicePreviewData d = cart();
    d.amountPaid = 20;
    d.dueAmount = 3;
    d.customerPhone = QStringLiteral("+15550111");
    const UnifiedDocumentDispatchData out = d.toDispatchData();
    EXPECT_EQ(out.documentNumber, QStringLiteral("INVOICE-PREVIEW"));
    EXPECT_EQ(out.documentId, QStringLiteral("preview"));
    EXPECT_EQ(out.documentType, QStringLiteral("Invoice"));
    ASSERT_EQ(out.lines.size(), 3u);
    // Each line in whole cents (2.75 x 0.25 is 0.6875: 0.69), so the lines add up to the subtotal.
    const double lineTotals[] = {1850, 0.69, 5.7};
    double sum = 0.0;
    for (size_t i = 0; i < 3; ++i) {
        // Compared exactly, so a line left at 0.6875 would fail. The sum below allows for the tiny
        // error of adding doubles.
        EXPECT_EQ(out.lines[i].lineTotal, lineTotals[i]);
        sum += out.lines[i].lineTotal;
    }
    EXPECT_DOUBLE_EQ(sum, d.subtotal);
    EXPECT_EQ(out.lines[2], (ReceiptLine{QStringLiteral("Croissant"), 3, 1.9, 5.7}));
    EXPECT_EQ(out.paidAmount, 20.0);
    EXPECT_EQ(out.customerPhone, d.customerPhone);
    EXPECT_EQ(out.notes, QStringLiteral("Gift wrap"));
    EXPECT_EQ(out.taxLabel, QStringLiteral("Tax ID"));
    EXPECT_EQ(out.dispatchEndpoint, QStringLiteral("/api/v1/documents/dispatch"));
    EXPECT_FALSE(out.taxId);
}
