#pragma once
#include "support/AuthScreenFixture.h"

#include "core/config/AppTheme.h"
#include "core/stores/StoreProvider.h"
#include "core/widgets/AdaptiveSheetHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSignalSpy>

#include <functional>

// Administration pages in a signed-in window: the demo tenant of a fresh test server, its owner signed in
// (or a cashier, through a sign-in answer of the test's own), and the store holder of the provider layer.
class AdminScreenFixture : public AuthScreenFixture {
protected:
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        providers->stores().setBootstrapCache(providers->bootstrap());
    }

    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        AuthScreenFixture::TearDown();
    }

    void signInAsOwner() { ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword()))); }

    // A cashier of the demo company: the same token rules as the owner, the rights of a cashier.
    void signInAsCashier()
    {
        const QString token = demo->issueToken();
        json::Object user{{"id", 3},
                          {"name", "Leo Chen"},
                          {"email", "leo.chen@demo-mart.example"},
                          {"role", "cashier"},
                          {"permissions", json::Object{{"pos", true}, {"sales.view", true}, {"staff.view", true},
                                                       {"stores.view", true}}}};
        const json::Object session{{"success", true},
                                   {"data", json::Object{{"token", json::str(token)},
                                                         {"user", user},
                                                         {"company", demo->company()}}}};
        // The sign-in and the session check that may follow it both name the cashier.
        server.posRoute("POST", QStringLiteral("/auth/login"), testserver::ServerReply::json(session));
        server.posRoute("GET", QStringLiteral("/auth/session"), testserver::ServerReply::json(session));
        ASSERT_TRUE(run(auth->login(QString(), QStringLiteral("leo.chen@demo-mart.example"), QStringLiteral("x"))));
        ASSERT_EQ(auth->user()->role, QStringLiteral("cashier"));
    }

    StoreProvider& stores() { return providers->stores(); }

    // Runs `action` and waits until `spy` has recorded one more signal, also one sent during the action.
    static bool after(QSignalSpy& spy, const std::function<void()>& action, int ms = 5000)
    {
        const qsizetype before = spy.count();
        action();
        return eventually([&] { return spy.count() > before; }, ms);
    }

    // The dialog or sheet content of the given type that is open now, or null.
    template <typename T>
    T* openSheet() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* found = qobject_cast<T*>(top))
                return found;
            if (auto* found = top->findChild<T*>())
                return found;
        }
        return nullptr;
    }

    template <typename T>
    static T* child(const QWidget* parent, const QString& name)
    {
        T* w = parent ? parent->findChild<T*>(name) : nullptr;
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    void applyTheme(bool dark)
    {
        const QColor primary(QRgb(0xFF2563EB));
        const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide,
                                                 primary)
                                : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide,
                                                  primary);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
    }

    // Saves a picture of the window when MERKA_SHOTS_DIR names a directory.
    void shoot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("MERKA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
};
