/*
 * Writes a one-page PDF by hand, from the inside out. The text lines become a content stream
 * first, because the page's height and the stream's length must be known when the objects are put
 * together. The objects are then appended in order while their byte offsets are noted, and the
 * cross-reference table and trailer are built from those offsets.
 */
#include "test-server/DemoPdf.h"

#include <vector>

namespace testserver {

namespace {

// PDF measures in points, 72 to an inch of 25.4 mm, so 210 mm is about 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

QByteArray pdfNumber(double value) { return QByteArray::number(value, 'f', 2); }

// A PDF string literal: Latin-1 only; backslashes and parentheses escaped.
QByteArray literal(const QString& text)
{
    QByteArray out = "(";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '(' || u == ')')
            out += '\\';
        // Anything outside printable ASCII becomes a question mark, so "Crème" prints as "Cr?me".
        out += u < 0x20 || u > 0x7E ? '?' : char(u);
    }
    return out + ")";
}

} // namespace

QByteArray DemoPdf::document(const QString& format, const QStringList& lines)
{
    const bool a4 = format == u"a4";
    const double width = a4 ? 210 * kPointsPerMm : (format == u"58mm" ? 58 : 80) * kPointsPerMm;
    const double margin = a4 ? 20 * kPointsPerMm : 4 * kPointsPerMm;
    const double fontSize = a4 ? 12 : 8;
    const double leading = fontSize * 1.4;
    // Three lines on a roll take 2 * 11.34 + 11.2 * 4, about 67.5 points; the extra line keeps
    // some height even for an empty list.
    const double height = a4 ? 297 * kPointsPerMm : 2 * margin + leading * (lines.size() + 1);

    // PDF's y axis runs upwards from the bottom edge, so the first baseline is counted down from
    // the height.
    QByteArray content = "BT /F1 " + pdfNumber(fontSize) + " Tf " + pdfNumber(leading) + " TL " + pdfNumber(margin) +
                         ' ' + pdfNumber(height - margin - fontSize) + " Td\n";
    for (const QString& line : lines)
        content += literal(line) + " Tj T*\n";
    content += "ET\n";

    // An object's number is its place in this list plus one, and references such as "5 0 R" depend
    // on that order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdfNumber(width) + ' ' + pdfNumber(height) +
            "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's first byte.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table counts one entry more than the objects, for the free entry 0. Each entry must be
    // exactly 20 bytes, hence the padding and the space before the line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace testserver
