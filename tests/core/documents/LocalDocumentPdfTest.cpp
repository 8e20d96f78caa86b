/*
 * Builds PDFs from sample documents and reads them back to check page sizes, printed text and
 * embedded fonts. Most tests go the same way: a document and a format go into the builder, and the
 * resulting bytes are inspected for sizes in points or for text. A4 and the paper rolls have
 * different layouts, so their wording is checked separately. The font test changes a directory
 * that the builder shares and has to put it back.
 */
#include "core/documents/DocumentFonts.h"
#include "core/documents/LocalDocumentPdf.h"
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "support/DocumentSamples.h"
#include "support/PdfInspection.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed time keeps the text predictable. A4 writes it as "5 Mar 2025, 2:07 PM" and the roll as
// "05/03/2025 14:07".
const QDateTime kPrintedAt(QDate(2025, 3, 5), QTime(14, 7));

// Blanks collapsed, so a row reads "label value" whatever the layout's spacing.
QString flat(const QString& text) { return text.simplified(); }

} // namespace

TEST(LocalDocumentPdfTest, PagesHaveTheSizeOfTheirFormat)
{
    const UnifiedDocumentDispatchData d = DocumentSamples::indiaInvoice();
    // Sizes are in points, 72 to the inch: 80 mm is 80 / 25.4 * 72 = 226.77. An unknown format
    // such as "letter" falls back to the 80 mm roll.
    struct Case {
        const char* format;
        double width;
        double height; // 0: a roll
    } cases[] = {{"a4", 595.28, 841.89}, {"80mm", 226.77, 0}, {"58mm", 164.41, 0}, {"letter", 226.77, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto pages = PdfInspection::pageSizes(LocalDocumentPdf::build(d, QString::fromLatin1(c.format), kPrintedAt));
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width(), c.width, 0.5);
        // A roll's height depends on its content, so only A4 has a fixed one to compare.
        if (c.height > 0)
            EXPECT_NEAR(pages[0].height(), c.height, 0.5);
    }
}

TEST(LocalDocumentPdfTest, ARollPageGrowsWithItsLines)
{
    UnifiedDocumentDispatchData d = DocumentSamples::indiaInvoice();
    // The height with the sample's three lines is the base. at(0) throws if no page was read,
    // which fails the test instead of reading past the end.
    const double three = PdfInspection::pageSizes(LocalDocumentPdf::build(d, QStringLiteral("80mm"), kPrintedAt)).at(0).height();
    for (int i = 0; i < 40; ++i)
        d.lines.push_back({QStringLiteral("Extra item %1").arg(i), 1, 1, 1});
    const auto pages = PdfInspection::pageSizes(LocalDocumentPdf::build(d, QStringLiteral("80mm"), kPrintedAt));
    ASSERT_EQ(pages.size(), 1u);
    // Forty lines at 8 points make 320 points of growth at the least, and it all has to fit on one
    // page.
    EXPECT_GT(pages[0].height(), three + 40 * 8) << "forty more lines, each at least 8 pt";
    // The short receipt also has an upper bound, so a roll of fixed generous length would not
    // pass.
    EXPECT_LT(three, 400);
}

TEST(LocalDocumentPdfTest, IndiaInvoiceOnA4SplitsTheTaxAndReadsBack)
{
    // The sums hang together: 117.50 less 5.00 plus 18.30 tax is 130.80, and less 100.00 paid
    // leaves 30.80. The tax is printed as two halves of 9.15.
    const QString text = flat(PdfInspection::text(LocalDocumentPdf::build(DocumentSamples::indiaInvoice(), QStringLiteral("a4"), kPrintedAt)));
    for (const char* expected :
         {"Chai Point", "INVOICE", "#INV-0012", "GSTIN: 29ABCDE1234F1Z5", "5 Mar 2025, 2:07 PM", "Bill To: Asha Rao",
          "Item Qty Unit Price Amount", "Rice 2 \u20B940.00 \u20B980.00", "Masala Chai 0.50 \u20B930.00 \u20B915.00",
          "Samosa 3 \u20B97.50 \u20B922.50", "Subtotal \u20B9117.50", "Discount -\u20B95.00", "CGST +\u20B99.15",
          "SGST +\u20B99.15", "Total \u20B9130.80", "Paid \u20B9100.00", "Due \u20B930.80"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The heading must not be printed twice, and the undivided tax must not appear beside its
    // halves.
    EXPECT_FALSE(text.contains(QStringLiteral("INVOICE INVOICE")));
    EXPECT_FALSE(text.contains(QStringLiteral("GST +\u20B918.30")));
}

TEST(LocalDocumentPdfTest, TheTaxHalvesAddUpToTheTax)
{
    UnifiedDocumentDispatchData d = DocumentSamples::indiaInvoice();
    // An odd number of hundredths can't be halved evenly. Rounding 9.155 the same way twice would
    // give 18.30 or 18.32, so the halves have to differ by 0.01.
    d.tax = 18.31;
    const QString text = flat(PdfInspection::text(LocalDocumentPdf::build(d, QStringLiteral("a4"), kPrintedAt)));
    // Matches the CGST and the SGST row alike and captures the amount after the rupee sign.
    const QRegularExpression half(QStringLiteral("[CS]GST \\+\u20B9(\\d+\\.\\d\\d)"));
    double sum = 0;
    int halves = 0;
    for (auto it = half.globalMatch(text); it.hasNext(); ++halves)
        sum += it.next().captured(1).toDouble();
    EXPECT_EQ(halves, 2);
    // The tolerance only absorbs floating point noise; a difference of 0.01 still fails.
    EXPECT_NEAR(sum, 18.31, 1e-9);
}

TEST(LocalDocumentPdfTest, RollReceiptNamesTheTaxOnceAndWritesQuantities)
{
    // On the roll the company name is in capitals, the quantity stands before the item, and whole
    // quantities lose their decimals: "2x" but "0.50x".
    const QString text = flat(PdfInspection::text(LocalDocumentPdf::build(DocumentSamples::indiaInvoice(), QStringLiteral("58mm"), kPrintedAt)));
    for (const char* expected : {"CHAI POINT", "*** TAX INVOICE / RECEIPT ***", "Receipt #: INV-0012 05/03/2025 14:07",
                                 "Customer: Asha Rao", "2x Rice \u20B980.00", "0.50x Masala Chai \u20B915.00",
                                 "GST: +\u20B918.30", "TOTAL: \u20B9130.80", "Paid: \u20B9100.00", "Due: \u20B930.80",
                                 "*** THANK YOU ***"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The narrow layout prints the tax as a single GST row, so neither the split name nor its
    // halves belong here.
    EXPECT_FALSE(text.contains(QStringLiteral("CGST")));
}

TEST(LocalDocumentPdfTest, ZeroAmountsLeaveTheirRowsOut)
{
    // No currency is set, so amounts appear with the default dollar sign.
    UnifiedDocumentDispatchData d;
    d.documentNumber = QStringLiteral("Q-1");
    d.documentType = QStringLiteral("quotation");
    d.lines = {{QStringLiteral("Design work"), 1, 50, 50}};
    // The subtotal isn't zero, but it equals the total, and its row is expected to stay out as
    // well.
    d.subtotal = 50;
    d.total = 50;
    for (const char* format : {"a4", "80mm"}) {
        SCOPED_TRACE(format);
        const QString text = flat(PdfInspection::text(LocalDocumentPdf::build(d, QString::fromLatin1(format), kPrintedAt)));
        EXPECT_TRUE(text.contains(QStringLiteral("$50.00")));
        // The search is case-sensitive, so a heading in capitals such as "TAX" would not count as
        // a tax row.
        for (const char* absent : {"Subtotal", "Discount", "Tax", "Paid", "Due"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
    }
    EXPECT_TRUE(flat(PdfInspection::text(LocalDocumentPdf::build(d, QStringLiteral("a4"), kPrintedAt))).contains(QStringLiteral("QUOTATION #Q-1")));
}

TEST(LocalDocumentPdfTest, AKitchenTicketShowsItsTableWithoutABillToLine)
{
    UnifiedDocumentDispatchData d;
    d.documentType = QStringLiteral("kot");
    d.documentNumber = QStringLiteral("KOT-7");
    d.companyName = QStringLiteral("Kitchen Order Ticket");
    d.tableLabel = QStringLiteral("T4");
    const QString text = flat(PdfInspection::text(LocalDocumentPdf::build(d, QStringLiteral("a4"), kPrintedAt)));
    EXPECT_TRUE(text.contains(QStringLiteral("Table T4")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bill To")));
    EXPECT_TRUE(text.contains(QStringLiteral("Service / Order Details 1 $0.00 $0.00")));
}

TEST(LocalDocumentPdfTest, ALongInvoiceContinuesOnANewPageWithItsHeader)
{
    UnifiedDocumentDispatchData d = DocumentSamples::indiaInvoice();
    // With the sample's own three this makes 43 lines, more than one A4 page holds.
    for (int i = 0; i < 40; ++i)
        d.lines.push_back({QStringLiteral("Line item %1").arg(i), 1, 1, 1});
    const QByteArray pdf = LocalDocumentPdf::build(d, QStringLiteral("a4"), kPrintedAt);
    EXPECT_EQ(PdfInspection::pageSizes(pdf).size(), 2u);
    const QString text = PdfInspection::text(pdf);
    // The column header must appear once on each of the two pages. The last item is looked for as
    // well, since lines could be lost at the page break.
    EXPECT_EQ(text.count(QStringLiteral("Unit Price")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Line item 39")));
}

TEST(LocalDocumentPdfTest, DocumentsEmbedTheSystemFacesOrFallBackToTheDefaultFont)
{
    const UnifiedDocumentDispatchData d = DocumentSamples::indiaInvoice();
    const QByteArray withFaces = LocalDocumentPdf::build(d, QStringLiteral("a4"), kPrintedAt);
    // Looks for the font names in the raw bytes of the PDF, not in its text.
    EXPECT_TRUE(withFaces.contains("NotoSans-Regular"));
    EXPECT_TRUE(withFaces.contains("NotoSans-Bold"));

    // The directory is shared state, so the present one is kept for putting back afterwards.
    const QString installed = DocumentFonts::directory();
    QTemporaryDir empty;
    // An empty directory has no faces to load, which forces the fallback font.
    DocumentFonts::setDirectory(empty.path());
    const QByteArray without = LocalDocumentPdf::build(d, QStringLiteral("a4"), kPrintedAt);
    // Restored straight after the build and before the checks, so later tests find the faces
    // again; the next line confirms that a family is available.
    DocumentFonts::setDirectory(installed);
    EXPECT_FALSE(DocumentFonts::family().value_or(QString()).isEmpty());
    EXPECT_EQ(PdfInspection::pageSizes(without).size(), 1u);
    EXPECT_TRUE(flat(PdfInspection::text(without)).contains(QStringLiteral("Total")));
}
