#pragma once
#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <vector>

// Reads a produced PDF back as another program would: its pages' sizes in points, and its text as
// pdftotext extracts it (with the layout kept, so a row reads left to right on one line).
class PdfInspection {
public:
    static std::vector<QSizeF> pageSizes(const QByteArray& pdf);
    static QString text(const QByteArray& pdf);
};
