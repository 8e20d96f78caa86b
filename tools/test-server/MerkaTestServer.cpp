/*
 * Runs a local HTTP server whose replies can be scripted, delayed or broken on purpose. A request
 * is copied into a record, shown to the fault hook, given to the newest route that fits, shown to
 * the hook again, and logged; its reply is then sent from the event loop. The head and body are
 * written to the socket by hand, which is what makes cut, paced and reset replies possible.
 * Routes, log, fault hook and port are the shared state, and start() has to come before baseUrl()
 * is of use.
 */
#include "test-server/MerkaTestServer.h"

#include <QDebug>
#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace testserver {

namespace {

// The names are in capitals, like the methods route() stores, because handleRequest compares the
// two byte for byte. A method not listed here becomes "UNKNOWN", which a "*" route still accepts.
QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Ends the connection with a reset instead of an orderly close: no linger time, so the system sends RST.
void resetConnection(QTcpSocket& socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    // A descriptor of -1 means there is no open system socket to set up. The option has to be set
    // before abort(), which closes the descriptor.
    if (descriptor != -1) {
        linger noLinger{};
        noLinger.l_onoff = 1;
        noLinger.l_linger = 0;
#ifdef Q_OS_WIN
        using Handle = SOCKET;
#else
        using Handle = int;
#endif
        ::setsockopt(Handle(descriptor), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&noLinger),
                     sizeof noLinger);
    }
    socket.abort();
}

// Clients go by the number, so a code without an entry still makes a usable status line: 429 goes
// out as "429 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The handler's reply. A request that fails inside its handler (a record a route did not expect) fails alone:
// it is answered 500 with the failure's message and the server goes on serving; let through, the exception
// would leave the event loop and end the process, and the demo with it.
ServerReply handled(const Handler& handler, RecordedRequest& request)
{
    QString message;
    try {
        return handler(request);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Internal server error");
    }
    qWarning().noquote() << "merka-test-server:" << request.method << request.path << "failed:" << message;
    return ServerReply::json(boost::json::object{{"message", json::toJsonString(message)}}, 500);
}

} // namespace

MerkaTestServer::MerkaTestServer(QObject* parent) : QAbstractHttpServer(parent) {}

MerkaTestServer::~MerkaTestServer() = default;

// Port 0 lets the system pick a free one; the port really in use is returned and kept for
// baseUrl(), and 0 means that listening failed. The server listens on the loopback address, so
// other machines cannot reach it.
quint16 MerkaTestServer::start(quint16 port)
{
    port_ = listen(QHostAddress::LocalHost, port);
    return port_;
}

// Ends the listening, while connections already accepted are not closed here. port_ keeps its
// value, so baseUrl() goes on naming the old port.
void MerkaTestServer::stop()
{
    for (QTcpServer* s : servers())
        s->close();
}

QString MerkaTestServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

// Adding a route for a method and pattern already present does not replace the old one but hides
// it, since the search starts from the newest.
void MerkaTestServer::route(const QByteArray& method, const QString& pattern, Handler handler)
{
    routes_.push_back({method.toUpper(), pattern, std::move(handler)});
}

// The handler keeps its own copy of the reply and hands out a fresh one for each request, so a
// fault put on one answer does not stay for the next.
void MerkaTestServer::route(const QByteArray& method, const QString& pattern, const ServerReply& reply)
{
    route(method, pattern, [reply](RecordedRequest&) { return reply; });
}

// The pattern has to bring its own leading slash: "/products" becomes "/api/v1/pos/products".
void MerkaTestServer::posRoute(const QByteArray& method, const QString& pattern, Handler handler)
{
    route(method, QStringLiteral("/api/v1/pos") + pattern, std::move(handler));
}

void MerkaTestServer::posRoute(const QByteArray& method, const QString& pattern, const ServerReply& reply)
{
    route(method, QStringLiteral("/api/v1/pos") + pattern, reply);
}

void MerkaTestServer::clearRoutes() { routes_.clear(); }

// Gives copies in the order the requests were handled, so the result does not change as the log
// grows. The path is compared in its decoded form and without the query.
std::vector<RecordedRequest> MerkaTestServer::requestsTo(const QString& path) const
{
    std::vector<RecordedRequest> out;
    for (const auto& r : log_)
        if (r.path == path)
            out.push_back(r);
    return out;
}

bool MerkaTestServer::matches(const QString& pattern, const QString& path, QMap<QString, QString>& params)
{
    if (pattern.endsWith(u'*'))
        return path.startsWith(pattern.left(pattern.size() - 1));
    const QStringList want = pattern.split(u'/');
    const QStringList got = path.split(u'/');
    // Both have to have the same number of segments. A trailing slash adds an empty one, so "/a/"
    // does not fit the pattern "/a".
    if (want.size() != got.size())
        return false;
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString& w = want[i];
        if (w.startsWith(u'{') && w.endsWith(u'}')) {
            if (got[i].isEmpty())
                return false;
            // The braces are cut off to get the key: "{name}" against "home" stores name = home.
            found.insert(w.mid(1, w.size() - 2), got[i]);
        } else if (w != got[i]) {
            return false;
        }
    }
    // Handed over only after every segment has fitted, so a failed match leaves nothing behind in
    // params.
    params = found;
    return true;
}

bool MerkaTestServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest rec;
    rec.method = methodName(request.method());
    // Routes are matched against the decoded path, so handlers get readable parameters; an encoded
    // slash therefore counts as a segment border. The encoded form is kept beside it for whoever
    // needs the path as it was sent.
    rec.path = request.url().path(QUrl::FullyDecoded);
    rec.encodedPath = request.url().path(QUrl::FullyEncoded);
    rec.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    rec.headers = request.headers();
    rec.body = request.body();

    auto fault = [&](FaultPoint point) -> std::optional<ServerReply::Kind> {
        return faults_ ? faults_(rec, point) : std::nullopt;
    };

    // Stands as the answer when no route fits.
    ServerReply reply = ServerReply::json(boost::json::object{{"message", "Not found"}}, 404);
    // A fault at this point keeps the handler from running, so the request changes nothing and its
    // params stay empty, yet it is still logged.
    if (auto f = fault(FaultPoint::BeforeHandling)) {
        reply.kind = *f;
    } else {
        // From newest to oldest, and the first fit ends the search: a route added later overrides
        // an earlier one, a general pattern included.
        for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
            if (it->method != "*" && it->method != rec.method)
                continue;
            QMap<QString, QString> params;
            if (!matches(it->pattern, rec.path, params))
                continue;
            rec.params = params;
            reply = handled(it->handler, rec);
            break;
        }
        // Here the handler has done its work and only the delivery is spoiled, as when a sale is
        // stored but its answer is lost on the way.
        if (auto f = fault(FaultPoint::AfterHandling))
            reply.kind = *f;
    }
    // Logged after the handler, so the entry has the params, and before the Silent return, so
    // unanswered requests are in the log too.
    log_.push_back(rec);

    QPointer<QTcpSocket> guard(socket);
    // Nothing is written and the socket stays open, so the client is left to wait until its own
    // timeout.
    if (reply.kind == ServerReply::Kind::Silent)
        return true;
    const int delay = reply.kind == ServerReply::Kind::Drop ? 0 : reply.delayMs;
    // Answer from the event loop, never from inside the server's own read handler.
    const auto answer = [self = QPointer<MerkaTestServer>(this), guard, reply, delay] {
        if (!self)
            return;
        QTimer::singleShot(delay, self, [self, guard, reply] {
            if (guard)
                self->respond(guard, reply);
        });
    };
    // With a hold, the reply's own function decides when to call answer, and the delay counts from
    // that call. If it is not called, the client gets no answer.
    if (reply.hold)
        reply.hold(answer);
    else
        answer();
    return true;
}

void MerkaTestServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    respond(socket, ServerReply::json(boost::json::object{{"message", "Not found"}}, 404));
}

// Writes one piece and sets a timer for the next: 10 bytes in pieces of 4 go out as 4, 4 and 2.
// pieceBytes has to be above 0, or from would not advance; respond() checks this before the first
// call. The chain ends early if the socket goes away.
void MerkaTestServer::writePaced(QTcpSocket* socket, const QByteArray& body, qsizetype from, int pieceBytes,
                                 int everyMs)
{
    socket->write(body.mid(from, pieceBytes));
    if (from + pieceBytes >= body.size())
        return;
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(everyMs, this, [this, guard, body, from, pieceBytes, everyMs] {
        if (guard)
            writePaced(guard, body, from + pieceBytes, pieceBytes, everyMs);
    });
}

void MerkaTestServer::respond(QTcpSocket* socket, const ServerReply& reply)
{
    using Kind = ServerReply::Kind;
    if (reply.kind == Kind::Drop) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // Content-Length and Transfer-Encoding are added below, so a reply that carried them in its
    // own headers would send them twice.
    for (const auto& h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    if (reply.kind == Kind::CutByChunk)
        out += "Transfer-Encoding: chunked\r\n";
    else if (reply.status != 204 && reply.status != 304)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "\r\n";
    if (reply.kind == Kind::CutByLength || reply.kind == Kind::CutByChunk || reply.kind == Kind::CutByReset) {
        // The head announces the full length but half the body follows: for 10 bytes,
        // Content-Length is 10 and 5 are sent. The chunked form instead sends one complete chunk,
        // its size in hexadecimal (20 bytes as "14"), and leaves out the closing zero chunk, so
        // the client sees the body end too soon either way.
        const QByteArray half = reply.body.left(reply.body.size() / 2);
        if (reply.kind == Kind::CutByChunk)
            out += QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n";
        else
            out += half;
        socket->write(out);
        if (reply.kind != Kind::CutByReset) {
            socket->disconnectFromHost(); // after what was written has gone out
            return;
        }
        // The half is sent first, and read by the client well before the reset reaches it.
        socket->flush();
        QPointer<QTcpSocket> guard(socket);
        // The socket is the timer's context, so the reset is dropped if the socket is destroyed
        // before the time is up.
        QTimer::singleShot(200, socket, [guard] {
            if (guard)
                resetConnection(*guard);
        });
        return;
    }
    socket->write(out);
    // The head has already gone out with the length of the whole body; only the body is paced. One
    // that fits into a single piece takes the ordinary way below.
    if (reply.paceBytes > 0 && reply.body.size() > reply.paceBytes) {
        writePaced(socket, reply.body, 0, reply.paceBytes, reply.paceMs);
        return;
    }
    // Apart from the head: a body of tens of megabytes (the catalog list) is handed to the socket as it is,
    // not copied behind the head first.
    if (reply.status != 204 && reply.status != 304 && !reply.body.isEmpty())
        socket->write(reply.body);
}

} // namespace testserver
