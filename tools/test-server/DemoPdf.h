#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testserver {

// A small but complete PDF as a platform server would send: one page of the paper a document format names
// ("80mm", "58mm", "a4"; a roll as long as its lines), the lines set in Helvetica. Written by hand so the
// server needs no graphics stack.
class DemoPdf {
public:
    static QByteArray document(const QString& format, const QStringList& lines);
};

} // namespace testserver
