#pragma once
#include "test-server/RecordedRequest.h"
#include "test-server/ServerReply.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>
#include <vector>

namespace testserver {

using Handler = std::function<ServerReply(RecordedRequest&)>;

// A real HTTP server on 127.0.0.1 and a free port. Tests script routes (method and path to a reply or a
// handler) and read the request log; demo mode installs a seeded tenant's routes. Routes added later win
// over earlier ones, so a test can override one demo endpoint.
class MerkaTestServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit MerkaTestServer(QObject* parent = nullptr);
    ~MerkaTestServer() override;

    // Listens on 127.0.0.1 (port 0: a free one). Returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    quint16 port() const { return port_; }
    // Stops accepting connections (the port is closed: clients get "connection refused").
    void stop();
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Path patterns: exact ("/api/v1/pos/inventory"), with "{name}" for one segment
    // ("/api/v1/pos/customers/{id}"), or ending in "*" for any rest. Method "*" matches every method.
    void route(const QByteArray& method, const QString& pattern, Handler handler);
    void route(const QByteArray& method, const QString& pattern, const ServerReply& reply);
    // Shorthand for routes under the point-of-sale API root "/api/v1/pos".
    void posRoute(const QByteArray& method, const QString& pattern, Handler handler);
    void posRoute(const QByteArray& method, const QString& pattern, const ServerReply& reply);
    void clearRoutes();

    // A chance to fail a request before it is handled (drop it, stay silent) or after (handled, but the
    // answer is lost): return none to let it through.
    enum class FaultPoint { BeforeHandling, AfterHandling };
    using FaultInjector = std::function<std::optional<ServerReply::Kind>(const RecordedRequest&, FaultPoint)>;
    void setFaultInjector(FaultInjector injector) { faults_ = std::move(injector); }

    const std::vector<RecordedRequest>& requests() const { return log_; }
    std::vector<RecordedRequest> requestsTo(const QString& path) const;
    const RecordedRequest* lastRequest() const { return log_.empty() ? nullptr : &log_.back(); }
    void clearRequests() { log_.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QByteArray method;
        QString pattern;
        Handler handler;
    };
    static bool matches(const QString& pattern, const QString& path, QMap<QString, QString>& params);
    void respond(QTcpSocket* socket, const ServerReply& reply);
    void writePaced(QTcpSocket* socket, const QByteArray& body, qsizetype from, int pieceBytes, int everyMs);

    std::vector<Route> routes_;
    std::vector<RecordedRequest> log_;
    FaultInjector faults_;
    quint16 port_ = 0;
};

} // namespace testserver
