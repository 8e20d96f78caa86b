#pragma once
// CSV text made safe to open in a spreadsheet. A cell that starts with "=", "+", "-" or "@" (or a tab or a
// carriage return) is read as a formula by spreadsheet programs, so a customer or product name such as
// "=HYPERLINK(…)" or "+cmd|…" in an exported report would run when the file is opened. Such a cell gets a
// leading apostrophe, which makes it text; a cell that is a number ("-12.50", "+3", "-1,250.00") stays a
// number. Everything else (separators, quoting, line ends, other cells) is kept byte for byte.

#include <QString>
#include <QStringView>

class SpreadsheetSafeCsv {
public:
    // The CSV text with every formula cell prefixed (comma-separated, cells quoted with '"' as RFC 4180 has it).
    static QString from(const QString& csv);
    // Whether a cell's value is a plain number, which a spreadsheet reads as a number and never as a formula.
    static bool isNumber(QStringView value);
    // Whether a spreadsheet would take a cell's value for a formula.
    static bool startsFormula(QStringView value);
};
