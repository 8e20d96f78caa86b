#pragma once
// The demo tenant's server with `products` made-up products (as --extra-products makes them), on a thread of
// its own, as a real server would not take the client's turns. It notes how long its handlers take: all of
// them, and those of the catalog answer ("/inventory").

#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

struct BenchDemoServer {
    QThread thread;
    QObject* anchor = new QObject; // lives on the server's thread, where the calls below run
    testserver::MerkaTestServer* server = nullptr;
    testserver::DemoTenant* demo = nullptr;
    QString address;
    QString token;
    std::atomic<qint64> handlingNs{0};
    std::atomic<qint64> inventoryNs{0};

    explicit BenchDemoServer(int products)
    {
        anchor->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, anchor, &QObject::deleteLater);
        thread.start();
        QMetaObject::invokeMethod(
            anchor,
            [this, products] {
                testserver::DemoTenant::Options options;
                options.extraProducts = products;
                server = new testserver::MerkaTestServer;
                demo = new testserver::DemoTenant(options);
                demo->install(*server);
                auto began = std::make_shared<QElapsedTimer>();
                server->setFaultInjector([this, began](const testserver::RecordedRequest& request,
                                                        testserver::MerkaTestServer::FaultPoint point)
                                             -> std::optional<testserver::ServerReply::Kind> {
                    if (point == testserver::MerkaTestServer::FaultPoint::BeforeHandling) {
                        began->start();
                    } else {
                        const qint64 ns = began->nsecsElapsed();
                        handlingNs += ns;
                        if (request.path.endsWith(QStringLiteral("/inventory")))
                            inventoryNs += ns;
                    }
                    return std::nullopt;
                });
                server->start();
                address = server->baseUrl();
                token = demo->issueToken();
            },
            Qt::BlockingQueuedConnection);
    }
    ~BenchDemoServer()
    {
        QMetaObject::invokeMethod(
            anchor,
            [this] {
                delete server;
                delete demo;
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};
