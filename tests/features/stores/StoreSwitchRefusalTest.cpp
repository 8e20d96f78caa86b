#include "support/SyncEngineFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/stores/StoreProvider.h"
#include "core/widgets/AppNavigator.h"
#include "features/stores/screens/StoreManagementScreen.h"
#include "features/stores/screens/StoreSwitcherSheet.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A store change is refused while a change waits in the offline outbox; both screens say why and the
// current store stays.
class StoreSwitchRefusalTest : public SyncEngineFixture {
protected:
    template <typename Pred>
    static bool eventually(Pred done, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(10);
        return done();
    }

    // The message bar of the window that holds `context` (a sheet is a window of its own).
    QString snackText(const QWidget* context = nullptr) const
    {
        const QWidget* shown = context ? context->window() : &window;
        const auto* label = shown->findChild<QLabel*>(QStringLiteral("snackBarText"));
        return label && label->isVisibleTo(shown) ? label->text() : QString();
    }

    QWidget window;
};

TEST_F(StoreSwitchRefusalTest, PendingOfflineChangesKeepTheCurrentStore)
{
    connectivity.kinds = {Connectivity::none};
    startEngine();
    BootstrapCache bootstrap(*prefs);
    StoreProvider stores(*api, *prefs);
    stores.setBootstrapCache(bootstrap);
    run(stores.load());
    waitIdle();
    run(engine->enqueueMutation(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("c-1"),
                                QStringLiteral("POST"), QStringLiteral("create"), json::Object{{"name", "Walk-in"}}));
    ASSERT_EQ(engine->unsyncedCount(), 1);
    // The server cannot take the change for now: it keeps waiting in the outbox.
    server.posRoute("POST", QStringLiteral("/sync-batch"),
                    testserver::ServerReply::json(json::Object{{"message", "Maintenance."}}, 503));

    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    auto* nav = new AppNavigator(&window);
    layout->addWidget(nav);
    auto* screen = new StoreManagementScreen(&stores, nullptr);
    nav->push(screen);
    window.show();
    ASSERT_TRUE(eventually([&] {
        return !stores.isLoading() && screen->findChild<QPushButton*>(QStringLiteral("switchStore_2")) != nullptr;
    }));
    QSignalSpy settled(screen, &StoreManagementScreen::switchSettled);
    screen->findChild<QPushButton*>(QStringLiteral("switchStore_2"))->click();
    ASSERT_TRUE(eventually([&] { return settled.count() == 1; }));
    EXPECT_EQ(snackText(), StoreProvider::pendingChangesMessage);
    EXPECT_EQ(stores.currentStore()->id, 1);
    // The refused change started a sync run (it cannot send offline); the next change waits for none.
    waitIdle();

    auto result = StoreSwitcherSheet::show(&window, &stores);
    StoreSwitcherSheet* sheet = nullptr;
    ASSERT_TRUE(eventually([&] {
        sheet = window.findChild<StoreSwitcherSheet*>();
        return sheet && sheet->findChild<QPushButton*>(QStringLiteral("storeRow_2")) != nullptr;
    }));
    QSignalSpy failed(sheet, &StoreSwitcherSheet::switchFailed);
    sheet->findChild<QPushButton*>(QStringLiteral("storeRow_2"))->click();
    ASSERT_TRUE(eventually([&] { return failed.count() == 1; }));
    EXPECT_EQ(snackText(sheet), QStringLiteral("Could not switch store: ") + StoreProvider::pendingChangesMessage);
    EXPECT_EQ(stores.currentStore()->id, 1);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/tenant/stores/2/switch")).empty());
    sheet->window()->close();
    EXPECT_FALSE(run(std::move(result)).isValid());
}

} // namespace
