/*
 * Answers lookups on one received request from its raw fields: headers, query, JSON body and
 * multipart parts. Nothing parsed is kept, so each call reads the raw data again and leaves the
 * record unchanged. Missing or unreadable input gives an empty or null result, not an error. Two
 * static helpers reduce a client's file name to plain characters and pick a content type by
 * extension.
 */
#include "test-server/RecordedRequest.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace testserver {

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // The first match wins when a header is repeated. An absent header and one without a value
    // both come back empty; hasHeader tells them apart.
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QString RecordedRequest::queryValue(const QString& key) const
{
    return QUrlQuery(QString::fromUtf8(rawQuery)).queryItemValue(key, QUrl::FullyDecoded);
}

json::Value RecordedRequest::jsonBody() const
{
    return json::tryParse(body).value_or(json::Value());
}

std::optional<RecordedRequest::FormPart> RecordedRequest::multipartField(const QByteArray& field) const
{
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto match = boundaryPattern.match(QString::fromLatin1(header("Content-Type")));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype headersStart = at + delimiter.size() + 2; // past "\r\n"
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", headersStart);
        // With boundary X, the closing "--X--" ends up here when no part matched: no blank line
        // follows it, so the search stops.
        if (headersEnd < 0)
            return std::nullopt;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (next < 0)
            return std::nullopt;
        const QByteArray partHeaders = body.mid(headersStart, headersEnd - headersStart);
        if (partHeaders.contains("name=\"" + field + "\"")) {
            FormPart part;
            part.content = body.mid(headersEnd + 4, next - headersEnd - 4);
            static const QRegularExpression filePattern(QStringLiteral("filename=\"([^\"]*)\""));
            const auto file = filePattern.match(QString::fromUtf8(partHeaders));
            if (file.hasMatch())
                part.fileName = file.captured(1);
            return part;
        }
        // The line break before a delimiter is not part of the content; stepping over it puts `at`
        // back on the dashes.
        at = next + 2;
    }
    return std::nullopt;
}

QString RecordedRequest::plainFileName(QString name, const QString& fallback)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    // "../a b.png" turns into ".._a_b.png" and then "_a_b.png"; ".." leaves nothing and yields the
    // fallback.
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? fallback : name;
}

QByteArray RecordedRequest::mimeTypeOf(const QString& name)
{
    // Without a dot the whole name is the last section, so "png" alone counts as image/png.
    const QString extension = name.section(u'.', -1).toLower();
    if (extension == u"png")
        return "image/png";
    if (extension == u"jpg" || extension == u"jpeg")
        return "image/jpeg";
    if (extension == u"webp")
        return "image/webp";
    if (extension == u"gif")
        return "image/gif";
    if (extension == u"pdf")
        return "application/pdf";
    if (extension == u"txt")
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

} // namespace testserver
