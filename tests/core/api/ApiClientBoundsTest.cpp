#include "core/utils/BlockingWait.h"
#include "support/ApiTestFixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>

namespace {

// A server that takes the request and answers at once, then sends a body that never ends, trickles in a
// byte at a time, or announces a size no client should read.
class HostilePeer : public QObject {
public:
    enum class Body { Endless, Trickle, Announced };

    explicit HostilePeer(Body body) : body_(body)
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    qint64 sent = 0;

private:
    void answer(QTcpSocket* socket)
    {
        request_ += socket->readAll();
        if (!request_.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (body_ == Body::Announced)
            head += "Content-Length: 10000000000\r\n";
        socket->write(head + "\r\n[");
        auto* feed = new QTimer(socket);
        feed->setInterval(body_ == Body::Trickle ? 20 : 0);
        connect(feed, &QTimer::timeout, socket, [this, socket] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            if (body_ == Body::Trickle) {
                sent += socket->write("1");
            } else if (socket->bytesToWrite() < (1 << 20)) {
                sent += socket->write(QByteArray(64 * 1024, ' '));
            }
        });
        feed->start();
    }

    Body body_;
    QTcpServer server_;
    QByteArray request_;
};

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

class ApiClientBoundsTest : public ApiTestFixture {};

TEST_F(ApiClientBoundsTest, HostileBodiesEndWithAClearMessageWithinTheBounds)
{
    ApiClient::Bounds bounds;
    bounds.connectMs = 5000;
    bounds.silenceMs = 5000;
    bounds.maxJsonBytes = 256 * 1024;
    bounds.maxDownloadBytes = 128 * 1024;
    bounds.minBytesPerSecond = 1024;
    bounds.rateWindowMs = 300;
    api->setBounds(bounds);

    // A list read (its pieces decoded on a thread of its own) is held to the same bounds as a tree.
    enum class Read { Tree, List, Download };
    struct Case {
        HostilePeer::Body body;
        Read read;
        QString message;
    };
    const Case cases[] = {
        {HostilePeer::Body::Endless, Read::Tree, QStringLiteral("The server's answer is larger than 0.25 MB and was not read.")},
        {HostilePeer::Body::Endless, Read::List, QStringLiteral("The server's answer is larger than 0.25 MB and was not read.")},
        {HostilePeer::Body::Endless, Read::Download, QStringLiteral("The download is larger than 0.125 MB and was stopped.")},
        {HostilePeer::Body::Announced, Read::Download, QStringLiteral("The download is larger than 0.125 MB and was stopped.")},
        // A byte every 20 ms is never silence, but far below the pace asked for.
        {HostilePeer::Body::Trickle, Read::Tree, ApiClient::timeoutMessage},
        {HostilePeer::Body::Trickle, Read::List, ApiClient::timeoutMessage},
        {HostilePeer::Body::Trickle, Read::Download, ApiClient::timeoutMessage},
    };
    for (const Case& c : cases) {
        HostilePeer peer(c.body);
        run(prefs->saveBaseUrl(peer.address()));
        QElapsedTimer clock;
        clock.start();
        const ApiException e = c.read == Read::Download ? runFailing(api->getBytes("/export"))
                               : c.read == Read::List   ? runFailing(api->getEach("/products", "products", {}))
                                                        : runFailing(api->get("/products"));
        EXPECT_EQ(e.message, c.message) << int(c.body) << int(c.read);
        EXPECT_FALSE(e.statusCode.has_value());
        // Ended by the limits above, not by the peer, which would go on for ever (the bound is loose: a
        // loaded machine is slow, never endless).
        EXPECT_LT(clock.elapsed(), 20000) << int(c.body) << int(c.read);
    }
    EXPECT_LT(peakMegabytes(), 600);
}

TEST_F(ApiClientBoundsTest, ATreeIsReadWithinItsAllowanceAndRefusedAsItGrowsPastItWhateverItsLength)
{
    ApiClient::Bounds bounds;
    bounds.maxJsonBytes = 256 * 1024;
    api->setBounds(bounds);

    // Catalog products: as the heap holds them, a tree takes about 2.7 times their text.
    auto catalog = [](std::size_t textBytes) {
        json::Array products;
        std::size_t length = 0;
        while (length < textBytes) {
            const int i = int(products.size());
            json::Object p{{"id", std::to_string(i)},
                           {"name", "Organic Green Tea " + std::to_string(i) + " - 250 g pack"},
                           {"barcode", std::to_string(8901200000000LL + i)},
                           {"sale_price", 149.5},
                           {"current_stock", 1000},
                           {"unit", "pcs"},
                           {"category_name", "Beverages"},
                           {"updated_at", "2025-01-01T00:00:00.000000Z"},
                           {"description", std::string(160, 'd')}};
            length += json::write(p).size() + 1;
            products.push_back(std::move(p));
        }
        return QByteArray::fromStdString(json::write(json::Object{{"success", true}, {"products", std::move(products)}}));
    };
    // Two bytes of text a value.
    QByteArray zeros = "[0";
    while (zeros.size() < bounds.maxJsonBytes - 16)
        zeros += ",0";
    zeros += ']';

    struct Case {
        const char* what;
        QByteArray body;
        bool read;
    };
    const Case cases[] = {
        {"a catalog of 96 KB", catalog(96 * 1024), true},
        // Within its length, but its tree passes what the answer may take; counted by the bytes of its keys
        // and texts alone, it would seem to fit.
        {"a catalog of 180 KB", catalog(180 * 1024), false},
        {"bare zeros", zeros, false},
        // Long texts take little more than their bytes as a tree: a list of them close to the limit is read,
        // however the pieces split them.
        {"texts of 2 KB", "{\"notes\":[\"" + QByteArray(2048, 'x').append("\",\"").repeated(120) + "\"]}", true},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.body.size(), bounds.maxJsonBytes) << c.what;
        server.posRoute("GET", QStringLiteral("/answer"), testserver::ServerReply::bytes(c.body, "application/json"));
        if (c.read) {
            json::Object answer;
            EXPECT_NO_THROW(answer = run(api->get(QStringLiteral("/answer")))) << c.what;
            EXPECT_EQ(json::write(answer), json::write(json::parse(c.body))) << c.what;
            continue;
        }
        const ApiException e = runFailing(api->get(QStringLiteral("/answer")));
        EXPECT_EQ(e.message, QStringLiteral("The server's answer would take too much memory once read and was not read."))
            << c.what;
        EXPECT_FALSE(e.statusCode.has_value()) << c.what;
    }
}
