#pragma once
#include "core/documents/DocumentPageFormat.h"

#include <QString>

#include <array>

// The papers of the receipt preview, in the order its chips show them.
enum class ReceiptFormat { thermal58, thermal80, a4, letter };

class ReceiptFormats {
public:
    static constexpr std::array<ReceiptFormat, 4> all{ReceiptFormat::thermal58, ReceiptFormat::thermal80,
                                                      ReceiptFormat::a4, ReceiptFormat::letter};
    // "58mm Roll", "80mm Roll", "A4", "Letter"
    static QString label(ReceiptFormat format);
    // The page format: the rolls 58 and 80 mm wide with unbounded height and 4 mm margins, A4 with 2 cm
    // and Letter with 1 in margins.
    static DocumentPageFormat pdfFormat(ReceiptFormat format);
    static bool isRoll(ReceiptFormat format) { return format == ReceiptFormat::thermal58 || format == ReceiptFormat::thermal80; }
};
