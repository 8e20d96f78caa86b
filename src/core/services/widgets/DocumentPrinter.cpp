#include "core/services/widgets/DocumentPrinter.h"

#include "core/utils/SafeFileName.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroSignal>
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

    // The paper of the format; a roll takes the length of the document's first page.
    const QSizeF firstPage = document->pagePointSize(0);
    const QSizeF paper(format.widthPt, format.heightPt.value_or(firstPage.height()));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The print dialog makes its "print to file" name from the document name.
    printer->setDocName(SafeFileName::from(jobName, QStringLiteral("document")));
    printer->setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Point, format.name, QPageSize::ExactMatch),
                                       QPageLayout::Portrait, QMarginsF()));
    printer->setFullPage(true);

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setWindowTitle(QStringLiteral("Print ") + jobName);
    dialog->open();
    const std::optional<int> result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return false;
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;

    QPainter painter;
    if (!painter.begin(printer.get()))
        throw std::runtime_error("The printer could not be started.");
    const int dpi = qMin(printer->resolution(), kMaxRenderDpi);
    for (int page = 0; page < document->pageCount(); ++page) {
        if (page > 0)
            printer->newPage();
        const QSizeF points = document->pagePointSize(page);
        const QImage image = document->render(page, (points * dpi / 72.0).toSize());
        const QRectF target = printer->pageLayout().fullRectPixels(printer->resolution());
        // Scaled to the paper's width, keeping the page's proportions.
        const double scale = target.width() / image.width();
        painter.drawImage(QRectF(target.topLeft(), QSizeF(target.width(), image.height() * scale)), image);
    }
    painter.end();
    co_return true;
}
