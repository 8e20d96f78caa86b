#pragma once
// The counter sale in a window signed in as the demo owner of a fresh test server, with the shared objects
// the screen reads: an offline store, a sync engine (made, not started) on connectivity driven by hand, and
// a loaded held-carts store.

#include "support/CounterSaleProviders.h"
#include "support/SignedInScreenFixture.h"

#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "core/widgets/sdui/SduiCatalogModel.h"
#include "features/pos/PosProvider.h"
#include "features/pos/screens/PosScreen.h"

#include "core/widgets/CatalogGridView.h"

#include <QAbstractItemView>

class PosScreenFixture : public SignedInScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        counterSale.provide(given, *api, *prefs, dir.filePath(QStringLiteral("offline")));
        run(counterSale.held->load());
        engine = counterSale.engine.get();
        held = counterSale.held.get();
        db = counterSale.db.get();
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && qobject_cast<QDialog*>(top))
                top->deleteLater();
        }
        nav->resetTo(new QWidget);
        QTest::qWait(1);
        counterSale.waitIdle();
        SignedInScreenFixture::TearDown();
        counterSale.release();
    }

    // The counter sale as the top page of a window of that size, once its catalog is shown.
    PosScreen* openPos(QSize size = {1280, 800})
    {
        window->resize(size);
        auto* screen = new PosScreen;
        nav->push(screen);
        QApplication::processEvents();
        EXPECT_TRUE(eventually([&] { return screen->catalog() && screen->catalog()->isVisible(); }));
        return screen;
    }

    static int shownProducts(PosScreen* screen) { return screen->catalog()->model()->rowCount(); }

    // A real click on the product tile of that row.
    static void tapProduct(PosScreen* screen, int row)
    {
        QAbstractItemView* view = screen->catalog()->view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    CounterSaleProviders counterSale;
    FakeConnectivity& connectivity = counterSale.connectivity;
    SyncEngine* engine = nullptr;
    HeldCartsStore* held = nullptr;
    AppDatabase* db = nullptr;
};
