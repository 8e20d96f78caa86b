/*
 * Reads a finished PDF back by two separate routes: Qt's PDF module for the page sizes, and the
 * external pdftotext program for the text.
 */
#include "support/PdfInspection.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryFile>

std::vector<QSizeF> PdfInspection::pageSizes(const QByteArray& pdf)
{
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Only a load still under way is waited for: once it has ended, no further statusChanged would
    // come to quit the loop.
    if (document.status() == QPdfDocument::Status::Loading) {
        QEventLoop loop;
        QObject::connect(&document, &QPdfDocument::statusChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::vector<QSizeF> sizes;
    for (int page = 0; page < document.pageCount(); ++page)
        sizes.push_back(document.pagePointSize(page));
    return sizes;
}

QString PdfInspection::text(const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    // The other process opens the file by name, so the bytes must leave QFile's buffer first.
    file.flush();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
