#pragma once
// Screens in a window of their own, as the application shows them: a 1280 x 800 window holding a navigator
// registered as the root, the provider layer over the client of `Base` (a fixture derived from
// ApiTestFixture), and a launcher that records the addresses it is given instead of opening them.
//
// The kind of screen decides what else the provider layer holds: a fixture derived from this one makes those
// objects in provide(), and a test adds its own in addProviders(); both run before the layer is built.

#include "support/Eventually.h"
#include "support/RecordingUrlLauncher.h"

#include "core/providers/AppProviders.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/SnackBar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

template <typename Base>
class NavigatorWindowFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        AppProviders::Given given;
        given.preferences = this->prefs.get();
        given.api = this->api.get();
        provide(given);
        addProviders(given);
        providers = std::make_unique<AppProviders>(given);

        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new AppNavigator(window.get());
        layout->addWidget(nav);
        AppNavigator::setRoot(nav);
    }

    void TearDown() override
    {
        // Dialogs and menus a test left open are windows of their own, outside `window`.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w))
                w->deleteLater();
        }
        AppNavigator::setRoot(nullptr);
        window.reset();
        // Widgets deleted later may still reach the provider layer while they go.
        QTest::qWait(1);
        providers.reset();
        Base::TearDown();
    }

    // What this kind of screen needs from the provider layer besides the preferences and the client.
    virtual void provide(AppProviders::Given&) {}
    // A chance for a test to give the provider layer more of the shared objects.
    virtual void addProviders(AppProviders::Given&) {}

    // Pushes `page` onto the navigator and shows the window, if it is not shown yet.
    template <typename Page>
    Page* show(Page* page)
    {
        nav->push(page);
        if (!window->isVisible()) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return page;
    }

    template <typename Pred>
    static bool eventually(Pred done, int ms = 20000)
    {
        return ::eventually(done, ms);
    }

    static void click(QWidget* w)
    {
        ASSERT_TRUE(w) << "nothing to click";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // The message shown in the bar of the window, or nothing.
    QString snackText() const
    {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("snackBarText"));
        return label && label->isVisibleTo(window.get()) ? label->text() : QString();
    }

    // The message shown in the bar of any window (sheets and dialogs show their own), or nothing.
    static QString anySnackText()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const auto* bar = top->findChild<SnackBar*>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly);
            if (bar && !bar->text().isEmpty())
                return bar->text();
        }
        return {};
    }

    RecordingUrlLauncher launcher;
    std::unique_ptr<AppProviders> providers;
    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
};
