#include "test-server/RecordedRequest.h"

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

} // namespace testserver
