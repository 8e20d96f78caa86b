/*
 * Draws the stand's picture onto a single PDF page held in memory, and names the files it is saved
 * under. The page size comes from one shared format, while the margins are given to the writer
 * separately in millimetres. Drawing is done in pixels at the writer's resolution, so that must be
 * set before any rectangle is measured.
 */
#include "features/restaurant/QrStandPdf.h"

#include "core/utils/SafeFileName.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

DocumentPageFormat QrStandPdf::pageFormat()
{
    // The 10 mm margin here is repeated as a literal in fromImage; change both together.
    return DocumentPageFormat{.name = QStringLiteral("A6"),
                              .widthPt = 105.0 * DocumentPageFormat::pointsPerMm,
                              .heightPt = 148.0 * DocumentPageFormat::pointsPerMm,
                              .marginPt = 10.0 * DocumentPageFormat::pointsPerMm};
}

QByteArray QrStandPdf::fromImage(const QImage& card)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // This scope ends the painter first and the writer second, which completes the PDF in the
        // buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        // In points: a size given in millimetres would snap to the standard A6 of 297 × 420 points.
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(pageFormat().widthPt, *pageFormat().heightPt), QPageSize::Point,
                                                   QStringLiteral("A6"), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Merka POS"));
        QPainter painter(&writer);
        // The painter's origin is already the corner inside the margins, so the rectangle is moved
        // to 0,0; otherwise the margins would count twice.
        const QRect area = writer.pageLayout().paintRectPixels(writer.resolution()).translated(
            -writer.pageLayout().paintRectPixels(writer.resolution()).topLeft());
        if (!card.isNull()) {
            // The area is roughly 1004 × 1512 pixels, so a square card becomes 1004 × 1004 and
            // starts about 254 pixels down.
            const QSize fitted = card.size().scaled(area.size(), Qt::KeepAspectRatio);
            const QRect target(area.x() + (area.width() - fitted.width()) / 2,
                               area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
            painter.drawImage(target, card);
        }
    }
    return bytes;
}

QString QrStandPdf::pdfName(const QString& tableNumber)
{
    return SafeFileName::from(tableNumber, QStringLiteral("table")) + QStringLiteral("-qr-stand.pdf");
}

QString QrStandPdf::pngName(const QString& tableNumber)
{
    return SafeFileName::from(tableNumber, QStringLiteral("table")) + QStringLiteral("-qr-stand.png");
}
