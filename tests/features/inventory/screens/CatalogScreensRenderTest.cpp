// Renders the product list (table and tiles), the product editor, the hub and the tax rules at both window
// sizes in both themes, into the temporary folder, and checks that no visible part sticks out of its page.
#include "support/CatalogScreenFixture.h"

#include "core/config/AppTheme.h"
#include "core/utils/Detached.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/inventory/InventoryProvider.h"
#include "features/inventory/screens/InventoryManagementScreen.h"
#include "features/inventory/screens/InventoryScreen.h"
#include "features/inventory/screens/ProductFormSheet.h"
#include "features/taxes/screens/TaxesScreen.h"

#include <QDir>

namespace {

// Renders the screens under a real application theme and looks for overflow by comparing widget
// rectangles with the window, so the check needs no reference pictures.
class CatalogScreensRenderTest : public CatalogScreenFixture {
protected:
    void applyTheme(bool dark)
    {
        const QColor primary(QRgb(0xFF4F46E5));
        const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                                : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
    }

    void TearDown() override
    {
        // Style sheet and palette belong to the application and would outlast this test, reaching
        // later ones in the same process. Google Test also runs TearDown when an ASSERT leaves the
        // body early.
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        CatalogScreenFixture::TearDown();
    }

    // grab() draws the widget and its children without reading the screen. Names repeat from run
    // to run, so a new run overwrites the older pictures; a failed write fails the test but lets
    // it go on.
    void save(QWidget* w, const QString& name)
    {
        const QString dir = QDir::temp().filePath(QStringLiteral("issue-31-shots"));
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }

    // Visible widgets of the page that stick out of the window.
    static QStringList outside(QWidget* page)
    {
        QStringList faults;
        const QRect bounds = page->window()->rect();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // Hidden widgets and those of zero width show nothing, and a separate window has its
            // own bounds.
            if (!w->isVisible() || w->isWindow() || w->width() == 0)
                continue;
            // A widget's geometry is relative to its parent, so the corner is mapped to the window
            // first. In a window 900 wide, a widget at x 850 with width 60 ends at 909 and is
            // reported.
            const QRect r(w->mapTo(page->window(), QPoint(0, 0)), w->size());
            // Content directly inside a scroll area may be larger than the window, as the user can
            // scroll it. The exemption covers direct children only; widgets deeper in that content
            // are still checked.
            if (!bounds.contains(r) && !w->parentWidget()->inherits("QScrollArea")
                && w->parentWidget()->objectName() != QLatin1String("qt_scrollarea_viewport"))
                faults << w->objectName() + QLatin1Char('@') + QString::fromLatin1(w->metaObject()->className());
        }
        return faults;
    }
};

TEST_F(CatalogScreensRenderTest, ScreensAtBothSizesInBothThemes)
{
    // Changed on the demo server before the first screen loads, so that the pictures take in these
    // stock levels.
    json::Object& low = demo->products()[2].as_object();
    low["minimum_stock"] = 40;
    demo->products()[5].as_object()["stock_quantity"] = 0;
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The two wider sizes give five pictures per theme; 900 lies below the table's limit and
        // gives one, the product tiles. That makes 11 per theme and 22 in total.
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(900, 720)}) {
            window->resize(size);
            const QString tag = theme + u'-' + QString::number(size.width());

            auto* list = show(new InventoryScreen);
            ASSERT_TRUE(eventually([&] { return list->provider()->status() == CatalogStatus::loaded; }));
            QTest::qWait(30);
            EXPECT_EQ(list->showsTable(), size.width() >= 1024);
            EXPECT_TRUE(outside(list).isEmpty()) << outside(list).join(u' ').toStdString();
            save(window.get(), QStringLiteral("products-") + tag);

            if (size.width() != 900) {
                std::optional<ProductModel> product = list->provider()->products()[0];
                list->openProductForm(product);
                auto* form = waitFor<ProductFormSheet>(QStringLiteral("productFormSheet"));
                ASSERT_TRUE(form);
                ASSERT_TRUE(eventually([&] { return form->taxRules().size() == 2; }));
                QTest::qWait(30);
                save(form->window(), QStringLiteral("editor-") + tag);
                // The dialog over the page, as the user sees it.
                save(window.get(), QStringLiteral("editor-over-") + tag);
                AdaptiveSheetHost::close(form);
                // Wait for the editor to go before popping, so the next page does not open while
                // it is still there.
                ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
            }
            nav->pop();

            if (size.width() != 900) {
                auto* hub = show(new InventoryManagementScreen);
                QTest::qWait(30);
                EXPECT_TRUE(outside(hub).isEmpty()) << outside(hub).join(u' ').toStdString();
                save(window.get(), QStringLiteral("hub-") + tag);
                nav->pop();

                auto* taxes = show(new TaxesScreen);
                ASSERT_TRUE(eventually([&] { return taxes->rules().size() == 2; }));
                QTest::qWait(30);
                save(window.get(), QStringLiteral("taxes-") + tag);
                nav->pop();
            }
        }
    }
}

} // namespace
