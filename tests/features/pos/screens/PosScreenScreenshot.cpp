#include "PosScreenFixture.h"

#include "support/ScreenTheme.h"
#include "support/Screenshots.h"

#include "features/pos/screens/CartSheet.h"
#include "l10n/AppLocalizations.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

class PosScreenScreenshot : public PosScreenFixture,
                            public ::testing::WithParamInterface<std::tuple<bool, bool, QSize>> {
protected:
    void TearDown() override
    {
        AppLocalizations::setCurrent(AppLocalizations());
        qApp->setLayoutDirection(Qt::LeftToRight);
        resetScreenTheme();
        PosScreenFixture::TearDown();
    }
};

// The counter sale with a 30-line cart, a customer, a discount and a note.
TEST_P(PosScreenScreenshot, CounterSale)
{
    MERKA_SCREENSHOTS_ONLY();
    const auto [dark, arabic, size] = GetParam();
    applyScreenTheme(theme.get(), dark);
    if (arabic) {
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(QStringLiteral("ar")));
        qApp->setLayoutDirection(Qt::RightToLeft);
    }
    PosScreen* screen = openPos(size);
    PosProvider& pos = *screen->pos();
    const std::vector<ProductModel> catalog = pos.products();
    for (int i = 0; i < 30; ++i) {
        ProductModel p = catalog[std::size_t(i) % catalog.size()];
        p.id = QStringLiteral("line-%1").arg(i);
        if (i >= int(catalog.size()))
            p.name = p.name + QStringLiteral(" (batch %1)").arg(i);
        pos.addToCart(p);
        if (i % 4 == 0)
            pos.incrementQuantity(p.id);
    }
    CustomerModel ada;
    ada.id = QStringLiteral("1");
    ada.name = QStringLiteral("Ada Lovelace");
    ada.walletBalance = 25.0;
    ada.loyaltyPoints = 120;
    pos.setCustomer(ada);
    pos.setDiscount(5.0);
    pos.setOrderNotes(QStringLiteral("Gift wrap, please"));
    QTest::keyClicks(screen->searchField(), QStringLiteral("o"));
    QTest::qWait(200);
    QApplication::processEvents();
    const QString tag = QStringLiteral("%1-%2-%3x%4")
                            .arg(dark ? "dark" : "light", arabic ? "ar" : "en")
                            .arg(size.width())
                            .arg(size.height());
    screenshots::save(window.get(), QStringLiteral("pos-") + tag);
    if (!screen->sidePanel() || !screen->isWideLayout())
        return;
    QScrollArea* scroll = screen->sidePanel()->scrollArea();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::qWait(50);
    screenshots::save(window.get(), QStringLiteral("pos-bottom-") + tag);
}

INSTANTIATE_TEST_SUITE_P(Looks, PosScreenScreenshot,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(QSize(1280, 800), QSize(1024, 720), QSize(700, 720))));
