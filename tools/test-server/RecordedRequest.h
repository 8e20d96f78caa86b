#pragma once
#include "core/json/Json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace testserver {

// One request as the server received it, kept in the request log and handed to route handlers.
struct RecordedRequest {
    // The value of one form field of a multipart body, and the file name it carries (empty for a plain field).
    struct FormPart {
        QByteArray content;
        QString fileName;
    };

    QByteArray method;                                  // "GET", "POST", ...
    QString path;                                       // decoded path, "/api/v1/pos/inventory"
    QString encodedPath;                                // the path as received, "%2F" kept: "/x/a%2Fb"
    QByteArray rawQuery;                                // the query exactly as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;       // in the order received
    QByteArray body;
    QMap<QString, QString> params;                      // values of "{name}" segments of the matched route

    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const;     // case-insensitive; empty when absent
    QString queryValue(const QString& key) const;        // decoded value of one query parameter
    json::Value jsonBody() const;                        // the body parsed; null when it is not JSON
    // The first part named `field` of a multipart form body; none when the body is no such form or lacks it.
    std::optional<FormPart> multipartField(const QByteArray& field) const;
    // A file name a client sent, fit to stand in an address: every character but letters, digits, ".", "_"
    // and "-" becomes "_", leading dots go, and `fallback` stands in for nothing left.
    static QString plainFileName(QString name, const QString& fallback = QStringLiteral("attachment"));
    // The content type the demo serves a stored file with, by its extension.
    static QByteArray mimeTypeOf(const QString& name);
};

} // namespace testserver
