#pragma once
#include "core/documents/DocumentPageFormat.h"
#include "core/documents/PdfColumn.h"

#include <QByteArray>

// Lays a PdfColumn out as a PDF in the documents' faces (DocumentFonts). A roll gets one page exactly as
// long as its content; a sheet gets pages of its fixed size, a block that does not fit moving to the next
// page (tables break between rows and repeat their header).
class PdfRenderer {
public:
    static QByteArray render(const PdfColumn& content, const DocumentPageFormat& format);
};
