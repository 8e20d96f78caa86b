#pragma once
#include "core/json/Json.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>

namespace testserver {

// What the server does with one request: answer (after an optional delay, or once the test lets it), drop the
// connection, stay silent until the client gives up, or begin the answer and end the connection halfway
// through its body.
struct ServerReply {
    enum class Kind {
        Answer,
        Drop,
        Silent,
        // Half the body under the whole body's Content-Length, then the connection closes.
        CutByLength,
        // The first half of the body as a chunk of a chunked answer, without the last chunk, then the
        // connection closes.
        CutByChunk,
        // Half the body under the whole body's Content-Length, then the connection is reset.
        CutByReset,
    };

    Kind kind = Kind::Answer;
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // An answer's body given in pieces of this many bytes, one every paceMs (0: all at once): a body whose
    // reading spans a known time, however fast the machine.
    int paceBytes = 0;
    int paceMs = 0;
    // Not a byte of the answer goes out (its delay counts from then) until the function `hold` is handed is
    // called, once, on the event loop: `hold` runs as the request is handled and starts whatever is to happen
    // between the request and its answer's first byte, however long that takes.
    using Release = std::function<void()>;
    std::function<void(Release)> hold;

    static ServerReply json(const json::Value& value, int status = 200);
    static ServerReply text(const QByteArray& body, int status = 200,
                            const QByteArray& contentType = "text/plain; charset=utf-8");
    static ServerReply html(const QByteArray& body, int status);
    static ServerReply bytes(const QByteArray& body, const QByteArray& contentType, int status = 200);
    static ServerReply empty(int status);
    static ServerReply redirect(int status, const QByteArray& location);
    static ServerReply dropped();
    static ServerReply silent();
    // This answer, ended halfway as `how` says (one of the Cut kinds).
    ServerReply cutShort(Kind how) const;

    ServerReply& withHeader(const QByteArray& name, const QByteArray& value);
    ServerReply& after(int ms);
    ServerReply& paced(int bytes, int everyMs);
    ServerReply& heldUntil(std::function<void(Release)> released);
};

} // namespace testserver
