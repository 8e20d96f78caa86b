#pragma once
#include "support/AuthScreenFixture.h"
#include "support/Screenshots.h"

#include "core/config/AppTheme.h"
#include "core/stores/StoreProvider.h"
#include "core/widgets/AdaptiveSheetHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPainter>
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
        // Elements that paint their own colours read the registered theme holder, as at run time.
        ThemeProvider::setCurrent(theme.get());
    }

    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        ThemeProvider::setCurrent(nullptr);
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
    static bool after(QSignalSpy& spy, const std::function<void()>& action, int ms = 20000)
    {
        const qsizetype before = spy.count();
        action();
        return ::eventually([&] { return spy.count() > before; }, ms);
    }

    // The dialog or sheet content of the given type that is shown now, or null (a closed one may still wait
    // for its deletion).
    template <typename T>
    T* openSheet() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(top); found && found->isVisible())
                return found;
            for (T* found : top->findChildren<T*>()) {
                if (found->isVisible())
                    return found;
            }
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

    // The theme holder's light or dark theme, as the application root applies it; pages built afterwards
    // take their colours from it.
    void applyTheme(bool dark)
    {
        theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        const AppTheme t = dark ? theme->darkTheme(AppPageTransition::slide) : theme->lightTheme(AppPageTransition::slide);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
    }

    // Saves a picture of the window, with the dialog or sheet `shown` placed over it (when it is one), when
    // MERKA_SCREENSHOT_DIR names a directory.
    void shoot(const QString& name, QWidget* shown = nullptr)
    {
        const QString dir = screenshots::directory();
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QImage picture = window->grab().toImage();
        if (shown && shown != window.get()) {
            // Dialogs and sheets paint the window below them (dimmed behind a dialog) themselves.
            QPainter painter(&picture);
            QWidget* frame = shown->window();
            painter.drawPixmap(window->mapFromGlobal(frame->mapToGlobal(QPoint(0, 0))), frame->grab());
        }
        picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
};
