#pragma once
#include "core/documents/DocumentPageFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The printable table stand: one A6 page (105 × 148 mm, portrait, 1 cm margins) holding the stand's picture,
// centred and scaled to fit inside the margins with its proportions kept.
class QrStandPdf {
public:
    static DocumentPageFormat pageFormat();
    static QByteArray fromImage(const QImage& card);
    // "T7-qr-stand.pdf" / "T7-qr-stand.png", the table number in its safe file-name form.
    static QString pdfName(const QString& tableNumber);
    static QString pngName(const QString& tableNumber);
};
