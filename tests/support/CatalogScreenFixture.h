#pragma once
// The catalog screens in a window of their own: the provider layer with the API client (signed in to the
// demo tenant of a fresh test server) and the test's offline store, and a file picker that answers by itself.

#include "core/providers/AppProviders.h"
#include "support/FakeFilePicker.h"
#include "support/NavigatorWindowFixture.h"
#include "support/OfflineRepositoryFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>

class CatalogScreenFixture : public NavigatorWindowFixture<OfflineRepositoryFixture> {
protected:
    void provide(AppProviders::Given& given) override
    {
        useDemoTenant();
        given.database = store.get();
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

    FakeFilePicker picker;
};
