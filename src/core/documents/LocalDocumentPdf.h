#pragma once
#include "core/documents/PdfColumn.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct UnifiedDocumentDispatchData;

// The client's own PDF of a document, for when the server gives none or cannot be reached: a receipt on the
// 58 mm and 80 mm rolls, an invoice page on A4. Reads only the record and the time it is given.
class LocalDocumentPdf {
public:
    // "a4" the A4 layout; "58mm", "80mm" and any other value the roll layout on that roll (80 mm unless
    // "58mm").
    static QByteArray build(const UnifiedDocumentDispatchData& data, const QString& format,
                            const QDateTime& now = QDateTime::currentDateTime());

    static PdfColumn thermalLayout(const UnifiedDocumentDispatchData& data, bool narrowRoll, const QDateTime& now);
    static PdfColumn a4Layout(const UnifiedDocumentDispatchData& data, const QDateTime& now);

    // A row with the label at the left and the value at the right, 9.5 pt, with 2 pt above and below.
    static void totalRow(PdfColumn& column, const QString& label, const QString& value, bool bold = false);
    // A table cell of 9 pt text (the table pads every cell by 4 pt).
    static PdfColumn::Text cell(const QString& text, Qt::Alignment align = Qt::AlignLeft, bool bold = false);
};
