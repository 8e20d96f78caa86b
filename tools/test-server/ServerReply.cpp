/*
 * Builds the replies that route handlers return. Static factories start from a default reply and
 * fill in status, body and headers, or only the kind for a dropped or silent one. The chained
 * setters then change that same object, while cutShort works on a copy.
 */
#include "test-server/ServerReply.h"

#include <utility>

namespace testserver {

ServerReply ServerReply::json(const json::Value& value, int status)
{
    ServerReply r;
    r.status = status;
    r.body = json::writeBytes(value);
    r.headers.emplaceBack("Content-Type", "application/json");
    return r;
}

ServerReply ServerReply::text(const QByteArray& body, int status, const QByteArray& contentType)
{
    ServerReply r;
    r.status = status;
    r.body = body;
    r.headers.emplaceBack("Content-Type", contentType);
    return r;
}

ServerReply ServerReply::html(const QByteArray& body, int status)
{
    return text(body, status, "text/html; charset=utf-8");
}

ServerReply ServerReply::bytes(const QByteArray& body, const QByteArray& contentType, int status)
{
    return text(body, status, contentType);
}

ServerReply ServerReply::empty(int status)
{
    ServerReply r;
    r.status = status;
    return r;
}

ServerReply ServerReply::redirect(int status, const QByteArray& location)
{
    ServerReply r;
    r.status = status;
    r.headers.emplaceBack("Location", location);
    return r;
}

ServerReply ServerReply::dropped()
{
    ServerReply r;
    r.kind = Kind::Drop;
    return r;
}

ServerReply ServerReply::silent()
{
    ServerReply r;
    r.kind = Kind::Silent;
    return r;
}

ServerReply ServerReply::cutShort(Kind how) const
{
    ServerReply r = *this;
    r.kind = how;
    return r;
}

ServerReply& ServerReply::withHeader(const QByteArray& name, const QByteArray& value)
{
    // Appends without replacing: a second "Content-Type" on a json() reply leaves both in the
    // list.
    headers.emplaceBack(name, value);
    return *this;
}

ServerReply& ServerReply::heldUntil(std::function<void(Release)> released)
{
    hold = std::move(released);
    return *this;
}

ServerReply& ServerReply::after(int ms)
{
    // The returned reference is to the reply itself, so a chain begun on a temporary must be
    // copied before the statement ends; returning it by value from a handler does that.
    delayMs = ms;
    return *this;
}

ServerReply& ServerReply::paced(int bytes, int everyMs)
{
    paceBytes = bytes;
    paceMs = everyMs;
    return *this;
}

} // namespace testserver
