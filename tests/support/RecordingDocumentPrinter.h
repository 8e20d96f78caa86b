#pragma once
#include "core/services/widgets/DocumentPrinter.h"

#include <QList>

#include <optional>
#include <stdexcept>

// Takes the place of the system print dialog for its lifetime: records every document offered for printing
// and answers as the test says (printed, cancelled, or a failure to start).
class RecordingDocumentPrinter : public DocumentPrinter {
public:
    struct Job {
        QByteArray pdf;
        DocumentPageFormat format;
        QString jobName;
    };

    RecordingDocumentPrinter() { DocumentPrinter::setCurrent(this); }
    ~RecordingDocumentPrinter() override { DocumentPrinter::setCurrent(nullptr); }

    QCoro::Task<bool> printPdf(QByteArray pdf, DocumentPageFormat format, QString jobName) override
    {
        jobs.append(Job{pdf, format, jobName});
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("The printer could not be started.");
        }
        co_return printed;
    }

    QList<Job> jobs;
    // Whether the user "printed" (false: cancelled in the dialog).
    bool printed = true;
    // The next this many jobs fail to start.
    int failuresLeft = 0;
};
