#include "core/utils/SpreadsheetSafeCsv.h"

#include <QRegularExpression>

bool SpreadsheetSafeCsv::isNumber(QStringView value)
{
    // A sign, digits (optionally grouped by thousands) with a decimal part, and an exponent.
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?((\d{1,3}(,\d{3})+|\d+)(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    return number.match(value).hasMatch();
}

bool SpreadsheetSafeCsv::startsFormula(QStringView value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    const bool formula = first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
                         first == u'\r';
    return formula && !isNumber(value);
}

QString SpreadsheetSafeCsv::from(const QString& csv)
{
    QString out;
    out.reserve(csv.size() + 16);
    const qsizetype n = csv.size();
    qsizetype i = 0;
    // A byte order mark is not part of the first cell: the spreadsheet drops it and reads what follows.
    if (n > 0 && csv[0] == QChar(0xFEFF)) {
        out += csv[0];
        i = 1;
    }
    // One cell per turn: `i` is at the cell's first character (or at the end of the text).
    while (true) {
        if (i < n && csv[i] == u'"') {
            // A quoted cell: its value runs to the closing quote; "" inside stands for one quote.
            qsizetype j = i + 1;
            QString value;
            while (j < n) {
                if (csv[j] == u'"') {
                    if (j + 1 < n && csv[j + 1] == u'"') {
                        value += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += csv[j];
                ++j;
            }
            out += u'"';
            if (startsFormula(value))
                out += u'\'';
            // The cell as it was, quotes doubled as they were, up to the separator or line end that follows.
            qsizetype end = j < n ? j + 1 : n;
            while (end < n && csv[end] != u',' && csv[end] != u'\n' && csv[end] != u'\r')
                ++end;
            out += QStringView(csv).mid(i + 1, end - i - 1);
            i = end;
        } else {
            // An unquoted cell runs to the separator or the line end (a carriage return ends a line).
            qsizetype end = i;
            while (end < n && csv[end] != u',' && csv[end] != u'\n' && csv[end] != u'\r')
                ++end;
            const QStringView value = QStringView(csv).mid(i, end - i);
            if (startsFormula(value))
                out += u'\'';
            out += value;
            i = end;
        }
        if (i >= n)
            break;
        // The separator or the line end after the cell.
        if (csv[i] == u',') {
            out += u',';
            ++i;
        } else if (csv[i] == u'\r' && i + 1 < n && csv[i + 1] == u'\n') {
            out += QStringLiteral("\r\n");
            i += 2;
        } else {
            out += csv[i];
            ++i;
        }
    }
    return out;
}
