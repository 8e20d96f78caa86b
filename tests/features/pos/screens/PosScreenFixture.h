#pragma once
// The counter sale in a window signed in as the demo owner of a fresh test server, with the shared objects
// the screen reads: an offline store, a sync engine (made, not started) on connectivity driven by hand, and
// a loaded held-carts store.

#include "support/FakeConnectivity.h"
#include "support/SignedInScreenFixture.h"

#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "core/widgets/sdui/SduiCatalogModel.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/pos/PosProvider.h"
#include "features/pos/screens/PosScreen.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"

#include <QListView>

class PosScreenFixture : public SignedInScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("offline")));
        inventory = std::make_unique<InventoryRepository>(*api, *db);
        customers = std::make_unique<CustomersRepository>(*api, *db);
        taxes = std::make_unique<TaxesRepository>(*api, *db);
        sales = std::make_unique<SalesRepository>(*api);
        engine = std::make_unique<SyncEngine>(*api, *customers, *db, *inventory, *sales, *taxes, connectivity);
        held = std::make_unique<HeldCartsStore>(*prefs);
        run(held->load());
        given.database = db.get();
        given.sync = engine.get();
        given.heldCarts = held.get();
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && qobject_cast<QDialog*>(top))
                top->deleteLater();
        }
        nav->resetTo(new QWidget);
        QTest::qWait(1);
        eventually([&] { return !engine->isSyncing(); });
        SignedInScreenFixture::TearDown();
        engine.reset();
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
        QListView* view = screen->catalog()->view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    FakeConnectivity connectivity;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<CustomersRepository> customers;
    std::unique_ptr<TaxesRepository> taxes;
    std::unique_ptr<SalesRepository> sales;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<HeldCartsStore> held;
};
