#pragma once
// The catalog screens in a window of their own: a navigator registered as the root, the provider layer
// with the API client (signed in to the demo tenant of a fresh test server) and the test's offline store,
// and a file picker that answers by itself.

#include "core/providers/AppProviders.h"
#include "core/widgets/AppNavigator.h"
#include "support/FakeFilePicker.h"
#include "support/OfflineRepositoryFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

class CatalogScreenFixture : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        useDemoTenant();
        AppProviders::Given given;
        given.preferences = prefs.get();
        given.api = api.get();
        given.database = store.get();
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
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w))
                w->deleteLater();
        }
        AppNavigator::setRoot(nullptr);
        window.reset();
        QTest::qWait(1);
        providers.reset();
    }

    // Shows `page` as the top page of the window.
    template <typename Page>
    Page* show(Page* page)
    {
        nav->push(page);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return page;
    }

    template <typename Pred>
    static bool eventually(Pred done, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(5);
        return done();
    }

    // A visible widget of that type and name anywhere (pages, dialogs, sheets).
    template <typename W = QWidget>
    static W* find(const QString& name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* w = qobject_cast<W*>(top); w && top->objectName() == name)
                return w;
            for (W* w : top->findChildren<W*>(name)) {
                if (w->isVisible())
                    return w;
            }
        }
        return nullptr;
    }

    template <typename W = QWidget>
    W* waitFor(const QString& name, int ms = 5000)
    {
        W* found = nullptr;
        eventually([&] { return (found = find<W>(name)) != nullptr; }, ms);
        return found;
    }

    static void click(QWidget* w)
    {
        ASSERT_TRUE(w) << "nothing to click";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    static void type(const QString& fieldInput, const QString& text)
    {
        auto* edit = find<QLineEdit>(fieldInput);
        ASSERT_TRUE(edit) << fieldInput.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The item of a popped-up menu, triggered as a click would.
    static bool triggerMenu(const QString& menuName, const QString& text)
    {
        QMenu* menu = nullptr;
        eventually([&] { return (menu = find<QMenu>(menuName)) != nullptr; });
        if (!menu)
            return false;
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                a->trigger();
                menu->close();
                return true;
            }
        }
        return false;
    }

    QString snackText() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* label : top->findChildren<QLabel*>(QStringLiteral("snackBarText"))) {
                if (label->isVisible())
                    return label->text();
            }
        }
        return QString();
    }

    FakeFilePicker picker;
    std::unique_ptr<AppProviders> providers;
    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
};
