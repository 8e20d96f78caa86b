/*
 * Prints receipts, invoices and a table stand to PDF files and checks the number and size of the
 * pages that come out. Each case builds its document in memory, measures its pages, loads the same
 * bytes through LoadedPdf and hands the loaded document to the printer code together with its page
 * format. The printed file is then read back and measured by the same PdfInspection call, so
 * layout and printout are compared on equal terms.
 */
#include "core/services/widgets/DocumentPrinter.h"
#include "features/pos/InvoicePreviewData.h"
#include "features/pos/ReceiptFormat.h"
#include "features/pos/ReceiptPdf.h"
#include "features/restaurant/QrStandPdf.h"
#include "support/DocumentSamples.h"
#include "support/PdfInspection.h"
#include "support/Screenshots.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A document loaded as the printer loads it, with the bytes it reads kept alive.
struct LoadedPdf {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;

    // The document reads from the buffer while it is in use, so the buffer is declared before it
    // and destroyed after it. Loading may still be going on when load returns; an event loop then
    // runs until the first status change.
    explicit LoadedPdf(QByteArray pdf) : bytes(std::move(pdf))
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
        if (document.status() == QPdfDocument::Status::Loading) {
            QEventLoop loop;
            QObject::connect(&document, &QPdfDocument::statusChanged, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};

QByteArray printedBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

InvoicePreviewData receiptSample()
{
    InvoicePreviewData d;
    d.companyName = QStringLiteral("Demo Mart");
    d.items = {DocumentSamples::cartItem(QStringLiteral("Espresso Beans 1kg"), 18.5, 1),
               DocumentSamples::cartItem(QStringLiteral("Croissant"), 1.9, 3)};
    // One pack at 18.50 plus three croissants at 1.90 makes 24.20.
    d.subtotal = 24.2;
    d.total = 24.2;
    return d;
}

QImage standPicture()
{
    QImage card(420, 600, QImage::Format_RGB32);
    card.fill(Qt::white);
    return card;
}

} // namespace

// Printed to a PDF through the system printer, each document comes out on the paper it was laid out for,
// page for page, although the printer held US Letter (the paper the print dialog leaves behind).
TEST(DesktopDocumentPrinterTest, EachFormatPrintsOnItsOwnPaper)
{
    const InvoicePreviewData receipt = receiptSample();
    struct Case {
        const char* name;
        QByteArray pdf;
        DocumentPageFormat format;
    };
    const Case cases[] = {
        {"80 mm receipt", ReceiptPdf::build(receipt, ReceiptFormat::thermal80), ReceiptFormats::pdfFormat(ReceiptFormat::thermal80)},
        {"58 mm receipt", ReceiptPdf::build(receipt, ReceiptFormat::thermal58), ReceiptFormats::pdfFormat(ReceiptFormat::thermal58)},
        {"A4 invoice", ReceiptPdf::build(receipt, ReceiptFormat::a4), ReceiptFormats::pdfFormat(ReceiptFormat::a4)},
        {"Letter invoice", ReceiptPdf::build(receipt, ReceiptFormat::letter), ReceiptFormats::pdfFormat(ReceiptFormat::letter)},
        {"A6 table stand", QrStandPdf::fromImage(standPicture()), QrStandPdf::pageFormat()},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QSizeF> laidOut = PdfInspection::pageSizes(c.pdf);
        ASSERT_FALSE(laidOut.empty());
        LoadedPdf loaded(c.pdf);
        ASSERT_EQ(loaded.document.status(), QPdfDocument::Status::Ready);

        const QString out = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        DesktopDocumentPrinter::printDocument(loaded.document, c.format, printer);

        const QByteArray printed = printedBytes(out);
        const std::vector<QSizeF> pages = PdfInspection::pageSizes(printed);
        // laidOut is known not to be empty, so a printout in which no page is found fails here;
        // printedBytes gives empty bytes for a file it cannot open.
        ASSERT_EQ(pages.size(), laidOut.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_NEAR(pages[i].width(), c.format.widthPt, 0.5) << "page " << i;
            // A format without a height of its own is checked against the first laid-out page,
            // whichever printed page is looked at. The tolerance of half a point is about 0.18 mm.
            EXPECT_NEAR(pages[i].height(), c.format.heightPt.value_or(laidOut[0].height()), 0.5) << "page " << i;
        }
        if (!screenshots::directory().isEmpty()) {
            LoadedPdf back(printed);
            // Two pixels per point is 144 dpi: a page 595 points wide becomes an image 1190 pixels
            // wide.
            const QSizeF points = back.document.pagePointSize(0);
            back.document.render(0, (points * 2).toSize())
                .save(QDir(screenshots::directory()).filePath(QStringLiteral("printed_%1.png").arg(QString::fromLatin1(c.name))));
        }
    }
}
