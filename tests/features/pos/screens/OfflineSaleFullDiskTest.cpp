// A sale made offline on a disk that cannot keep it: not acknowledged, the cashier told in words, the cart kept;
// and the same till sells it once there is room again, without a restart.

#include "PosScreenFixture.h"

#include "core/storage/StoreDirectory.h"
#include "core/widgets/SnackBar.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/InvoicePreviewScreen.h"

#include <QPushButton>

#include <cerrno>

namespace {

class OfflineSaleOnAFullDisk : public PosScreenFixture {
protected:
    void TearDown() override
    {
        StoreDirectory::setWriteFault({});
        PosScreenFixture::TearDown();
    }

    void sellCroissants(PosScreen* screen, int count)
    {
        PosProvider& pos = *screen->pos();
        for (const ProductModel& p : pos.products()) {
            if (p.name != QStringLiteral("Croissant"))
                continue;
            for (int i = 0; i < count; ++i)
                pos.addToCart(p);
        }
        ASSERT_FALSE(pos.cartIsEmpty());
        click(screen->sidePanel()->completeButton());
        ASSERT_TRUE(eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }));
        click(nav->top()->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
    }

    QString snack() const { return SnackBar::of(window.get())->text(); }
};

const QString kSavedOffline = QStringLiteral("Sale saved offline. It'll sync automatically once you're back online.");

} // namespace

TEST_F(OfflineSaleOnAFullDisk, IsNotAcknowledgedKeepsTheCartAndIsSoldOnceThereIsRoom)
{
    PosScreen* screen = openPos();
    PosProvider& pos = *screen->pos();
    connectivity.goOffline();
    run(engine->refreshUnsyncedCount());

    sellCroissants(screen, 1);
    ASSERT_TRUE(eventually([&] { return snack() == kSavedOffline; })) << snack().toStdString();
    ASSERT_TRUE(eventually([&] { return nav->top() == screen; }));

    // The disk fills: every write of the outbox is refused at its flush, as a full disk refuses it.
    StoreDirectory::setWriteFault([](StoreDirectory::WriteStep step, const QString&) {
        return step == StoreDirectory::WriteStep::Flush ? ENOSPC : 0;
    });
    sellCroissants(screen, 3);
    ASSERT_TRUE(eventually([&] { return snack() == QStringLiteral("The sale could not be saved: the disk is full"); }))
        << snack().toStdString();
    EXPECT_EQ(pos.cart().size(), 1u);
    EXPECT_EQ(pos.cart()[0].second.quantity, 3.0);
    run(engine->refreshUnsyncedCount());
    EXPECT_EQ(engine->unsyncedCount(), 1);

    // Room again: the same cart is sold, on the same run.
    StoreDirectory::setWriteFault({});
    ASSERT_TRUE(eventually([&] { return nav->top() == screen; }));
    click(screen->sidePanel()->completeButton());
    ASSERT_TRUE(eventually([&] { return qobject_cast<InvoicePreviewScreen*>(nav->top()) != nullptr; }));
    click(nav->top()->findChild<QPushButton*>(QStringLiteral("confirmSaleButton")));
    ASSERT_TRUE(eventually([&] { return snack() == kSavedOffline; })) << snack().toStdString();
    EXPECT_TRUE(pos.cartIsEmpty());
    run(engine->refreshUnsyncedCount());
    EXPECT_EQ(engine->unsyncedCount(), 2);

    connectivity.goOnline();
    run(engine->syncNow());
    ASSERT_TRUE(eventually([&] { return !engine->isSyncing(); }));
    EXPECT_EQ(demo->syncedSales().size(), 2u);
}
