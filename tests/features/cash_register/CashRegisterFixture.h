#pragma once
#include "features/cash_register/CashRegisterProvider.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "support/ApiTestFixture.h"
#include "test-server/DemoTenant.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>

#include <functional>

// The open register, under the point-of-sale API.
inline const QString kCurrentRegisterPath = QStringLiteral("/cash-register/current");

// The bodies of the POSTs the server received for a path under the point-of-sale API, as sent.
inline QList<QByteArray> postsTo(const testserver::MerkaTestServer& server, const QString& posPath)
{
    QList<QByteArray> bodies;
    for (const auto& r : server.requestsTo(QStringLiteral("/api/v1/pos") + posPath)) {
        if (r.method == "POST")
            bodies << r.body;
    }
    return bodies;
}

// The text of the message bar shown anywhere: in a window, or in a dialog over it.
inline QString visibleSnack()
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == u"snackBarText" && w->isVisible())
            return static_cast<QLabel*>(w)->text();
    }
    return {};
}

// The demo tenant of a fresh test server, signed in.
class CashRegisterFixture : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
    }

    CashRegisterRepository repository() { return CashRegisterRepository(*api); }
    QList<QByteArray> postsTo(const QString& posPath) const { return ::postsTo(server, posPath); }

    static bool eventually(const std::function<bool()>& done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(10);
        return done();
    }

    testserver::DemoTenant demo;
};
