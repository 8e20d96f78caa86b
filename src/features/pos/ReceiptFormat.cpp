/*
 * Turns a receipt paper into its chip text and its PDF page format, each through a plain switch
 * that keeps no state.
 */
#include "features/pos/ReceiptFormat.h"

QString ReceiptFormats::label(ReceiptFormat format)
{
    switch (format) {
    case ReceiptFormat::thermal58: return QStringLiteral("58mm Roll");
    case ReceiptFormat::thermal80: return QStringLiteral("80mm Roll");
    case ReceiptFormat::a4: return QStringLiteral("A4");
    case ReceiptFormat::letter: return QStringLiteral("Letter");
    }
    return {};
}

DocumentPageFormat ReceiptFormats::pdfFormat(ReceiptFormat format)
{
    switch (format) {
    case ReceiptFormat::thermal58: return DocumentPageFormat::roll58();
    case ReceiptFormat::thermal80: return DocumentPageFormat::roll80();
    case ReceiptFormat::a4: return DocumentPageFormat::a4();
    case ReceiptFormat::letter: return DocumentPageFormat::letter();
    }
    // Reached when the value matches no enumerator, as after a cast; the 80 mm roll then serves as
    // the page.
    return DocumentPageFormat::roll80();
}
