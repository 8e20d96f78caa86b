#include "core/services/widgets/DocumentPrinter.h"

#include "core/utils/SafeFileName.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroSignal>
#include <QDebug>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include <stdexcept>

namespace {

DocumentPrinter* replacementPrinter = nullptr;

// Pages are drawn as pictures; beyond this the printout gains nothing and the pictures grow large.
constexpr int kMaxRenderDpi = 300;

// The paper the document was laid out for; a roll takes the length of the first page.
QPageSize documentPaper(QPdfDocument& document, const DocumentPageFormat& format)
{
    const QSizeF paper(format.widthPt, format.heightPt.value_or(document.pagePointSize(0).height()));
    return QPageSize(paper, QPageSize::Point, format.name, QPageSize::ExactMatch);
}

// Paper and margins together: a printer that cannot go as close to the edge as the document's margins
// keeps its own, rather than refusing the paper with them.
void layOutPrinter(QPrinter& printer, QPdfDocument& document, const DocumentPageFormat& format)
{
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!printer.setPageSize(documentPaper(document, format)))
        qDebug().noquote() << "DocumentPrinter.printDocument error: the printer refused the paper" << format.name;
    const double m = format.marginPt;
    printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point);
}

} // namespace

DocumentPrinter& DocumentPrinter::current()
{
    static DesktopDocumentPrinter desktop;
    return replacementPrinter ? *replacementPrinter : desktop;
}

void DocumentPrinter::setCurrent(DocumentPrinter* printer)
{
    replacementPrinter = printer;
}

QCoro::Task<bool> DesktopDocumentPrinter::printPdf(QByteArray pdf, DocumentPageFormat format, QString jobName)
{
    auto document = std::make_unique<QPdfDocument>();
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::ReadOnly);
    document->load(&buffer);
    if (document->status() == QPdfDocument::Status::Loading)
        co_await qCoro(document.get(), &QPdfDocument::statusChanged);
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() < 1)
        throw std::runtime_error("The document could not be read.");

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The print dialog makes its "print to file" name from the document name.
    printer->setDocName(SafeFileName::from(jobName, QStringLiteral("document")));
    // Shown in the dialog; the dialog puts the system's default paper back when it closes, so the paper
    // is set again before printing.
    layOutPrinter(*printer, *document, format);

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setWindowTitle(QStringLiteral("Print ") + jobName);
    dialog->open();
    const std::optional<int> result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return false;
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    printDocument(*document, format, *printer);
    co_return true;
}

void DesktopDocumentPrinter::printDocument(QPdfDocument& document, const DocumentPageFormat& format, QPrinter& printer)
{
    layOutPrinter(printer, document, format);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not be started.");
    const int dpi = qMin(printer.resolution(), kMaxRenderDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        const QImage image = document.render(page, (points * dpi / 72.0).toSize());
        // The page image holds the document's own margins: it covers the whole paper.
        const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
        // Scaled to the paper's width, keeping the page's proportions.
        const double scale = target.width() / image.width();
        painter.drawImage(QRectF(target.topLeft(), QSizeF(target.width(), image.height() * scale)), image);
    }
    painter.end();
}
