#pragma once
#include "core/documents/DocumentPageFormat.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QPdfDocument;
class QPrinter;

// Prints a PDF the client holds through the system print dialog. The desktop printer opens the dialog;
// tests replace the printer of the run with a double, as the dialog cannot run without a display.
class DocumentPrinter {
public:
    virtual ~DocumentPrinter() = default;

    // The printer of the run: the desktop one unless a test replaced it.
    static DocumentPrinter& current();
    // Replaces the printer (null restores the desktop one). The caller keeps ownership.
    static void setCurrent(DocumentPrinter* printer);

    // Offers `pdf` for printing on the paper of `format`, as the job `jobName`; the pages print as they were
    // laid out, whatever paper is picked in the dialog. True when printed, false when the user cancelled.
    // Throws std::runtime_error when the bytes cannot be read or the printer cannot be started.
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, DocumentPageFormat format, QString jobName) = 0;
};

// The system print dialog, window-modal over the active window.
class DesktopDocumentPrinter : public DocumentPrinter {
public:
    QCoro::Task<bool> printPdf(QByteArray pdf, DocumentPageFormat format, QString jobName) override;

    // Puts the paper and margins of `format` on `printer` (a roll as long as the document's first page) and
    // prints every page of `document` on it, whatever paper the printer was set to before. Throws
    // std::runtime_error when the printer cannot be started.
    static void printDocument(QPdfDocument& document, const DocumentPageFormat& format, QPrinter& printer);
};
