/*
 * Builds catalog widgets from made-up products and checks their columns, their empty state and
 * which taps add a product, then checks the small shared controls. The Catalog helper shows a
 * widget and records the ids its callback receives, so a test taps rows and compares the list.
 * Positions are read from the item view itself, which means the widget must be shown and laid out
 * before anything is measured. The last test saves pictures in both themes and clears the
 * application's style sheet and current theme provider when done.
 */
#include "support/Screenshots.h"

#include "core/config/ThemeMode.h"
#include "core/config/ThemeProvider.h"
#include "core/storage/AppPreferences.h"
#include "core/widgets/sdui/SduiActionPill.h"
#include "support/Eventually.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "core/widgets/sdui/SduiCatalogModel.h"
#include "core/widgets/sdui/SduiProductCard.h"
#include "core/widgets/sdui/SduiStatusBadge.h"
#include "core/widgets/sdui/SduiStepCounter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include "core/widgets/CatalogGridView.h"

#include <QAbstractItemView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Stock and the low flag are set independently, so a test can ask for combinations such as no
// stock with the flag still on.
ProductModel product(const QString& id, double stock, bool low = false)
{
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product ") + id;
    p.salePrice = 2.5;
    p.currentStock = stock;
    p.isLowStock = low;
    return p;
}

std::vector<ProductModel> products(int count)
{
    std::vector<ProductModel> list;
    for (int i = 0; i < count; ++i)
        list.push_back(product(QString::number(i + 1), 5));
    return list;
}

// The widget's callback holds a pointer to this object, so a Catalog has to stay where it was
// built and must not be copied or moved.
struct Catalog {
    Catalog(std::optional<QString> layout, std::vector<ProductModel> list, int width = 1024)
        : widget(std::move(layout), std::move(list), CurrencyFormatter(QStringLiteral("$")), std::nullopt,
                 [this](const ProductModel& p) { added << p.id; }, QStringLiteral("No products found"))
    {
        // Sized before it is shown, so the first layout already happens at the width under test.
        widget.resize(width, 700);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }
    // Clicks the middle of a product's cell.
    void tap(int row)
    {
        // Cell rectangles are in viewport coordinates, which is why the click goes to the viewport
        // and not to the view. The row must be scrolled into sight, or the point falls outside.
        QAbstractItemView* view = widget.view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center() - QPoint(6, 6));
    }
    // Declared before the widget so that it is built first and destroyed last; the widget's
    // callback writes to it.
    QStringList added;
    SduiCatalogLayout widget;
};

} // namespace

TEST(SduiCatalogLayoutTest, GridColumnsFollowTheWidth)
{
    struct Case {
        int width;
        int columns;
    };
    // The widths sit on either side of each step: 599 and 600 for two to three columns, 1023 and
    // 1024 for three to five. At 1400 there are still five.
    for (const Case c : {Case{599, 2}, Case{600, 3}, Case{1023, 3}, Case{1024, 5}, Case{1400, 5}}) {
        Catalog catalog(std::nullopt, products(12), c.width);
        EXPECT_EQ(catalog.widget.columns(), c.columns) << c.width;
        QAbstractItemView* view = catalog.widget.view();
        // The first line holds exactly that many tiles; the next one starts a new line.
        const int top = view->visualRect(view->model()->index(0, 0)).top();
        // Measured from the cells, independently of what columns() reports. With five columns,
        // cell 4 shares its top with cell 0 and cell 5 lies lower; twelve products are enough for
        // cell 5 to exist.
        EXPECT_EQ(view->visualRect(view->model()->index(c.columns - 1, 0)).top(), top) << c.width;
        EXPECT_GT(view->visualRect(view->model()->index(c.columns, 0)).top(), top) << c.width;
        // Tiles keep their width-to-height ratio.
        const QRect tile = SduiProductCard::cardRect(view->visualRect(view->model()->index(0, 0)), Qt::LeftToRight);
        // For example, sides of 170 and 200 after adding one give exactly 0.85.
        EXPECT_NEAR(double(tile.width() + 1) / (tile.height() + 1), 0.85, 0.01) << c.width;
    }
}

TEST(SduiCatalogLayoutTest, LayoutTypeEmptyTextAndStock)
{
    // An absent layout, an empty one and "standard_grid" all give the grid; only "catalog_list"
    // gives the list.
    for (const std::optional<QString>& layout : {std::optional<QString>(), std::optional<QString>(QString()),
                                                 std::optional<QString>(QStringLiteral("standard_grid")),
                                                 std::optional<QString>(QStringLiteral("catalog_list"))}) {
        Catalog empty(layout, {});
        EXPECT_TRUE(empty.widget.isShowingEmptyText());
        EXPECT_TRUE(empty.widget.emptyLabel()->isVisible());
        EXPECT_FALSE(empty.widget.view()->isVisible());
        // An absent optional never equals a string, so the first case expects the grid without a
        // branch of its own.
        EXPECT_EQ(empty.widget.isListLayout(), layout == QStringLiteral("catalog_list"));
    }

    for (const char* layout : {"standard_grid", "catalog_list"}) {
        Catalog catalog(QString::fromLatin1(layout), {product(QStringLiteral("in"), 3, true), product(QStringLiteral("out"), 0, true),
                                                      product(QStringLiteral("minus"), -2), product(QStringLiteral("plain"), 3)});
        for (int row = 0; row < 4; ++row)
            catalog.tap(row);
        // Only stock above zero can be added: 3 passes with or without the low flag, while 0 and
        // -2 are refused in both layouts.
        EXPECT_EQ(catalog.added, (QStringList{QStringLiteral("in"), QStringLiteral("plain")})) << layout;
    }
    using M = SduiCatalogModel;
    // With no stock and the low flag both set, the out-of-stock note wins. Three in stock without
    // the flag gives no note.
    EXPECT_EQ(M::stockNote(product(QStringLiteral("x"), 0, true))->text, QStringLiteral("Out of stock"));
    EXPECT_EQ(M::stockNote(product(QStringLiteral("x"), 3, true))->text, QStringLiteral("Low stock"));
    EXPECT_FALSE(M::stockNote(product(QStringLiteral("x"), 3)).has_value());
}

TEST(SduiCatalogLayoutTest, SharedControls)
{
    SduiActionPill none(QStringLiteral("Held"), 0xe8b5, false, 0, Qt::red, nullptr);
    SduiActionPill three(QStringLiteral("Held"), 0xe8b5, true, 3, Qt::red, nullptr);
    // A count of zero hides the badge, and a shown badge makes the pill ask for more width.
    EXPECT_FALSE(none.showsBadge());
    EXPECT_TRUE(three.showsBadge());
    EXPECT_EQ(three.badgeText(), QStringLiteral("3"));
    EXPECT_GT(three.sizeHint().width(), none.sizeHint().width());
    // A change of state fades from one look to the other instead of jumping.
    none.setSelected(true);
    EXPECT_TRUE(none.isSelected());
    // The selected state changes at once while the look follows by animation, so progress is still
    // short of 1 right after the call. The polls after it need the animation to land exactly on
    // its end values.
    EXPECT_LT(none.selectionProgress(), 1.0);
    EXPECT_TRUE(eventually([&] { return none.selectionProgress() == 1.0; }));
    none.setSelected(false);
    EXPECT_TRUE(eventually([&] { return none.selectionProgress() == 0.0; }));

    struct Case {
        int value, minimum, maximum;
        bool minus, plus;
    };
    // Minus works above the minimum and plus below the maximum. A value of -3 under a minimum of 0
    // has only plus, and that reports -2, one step up and not a jump to the minimum.
    for (const Case c : {Case{0, 0, 999, false, true}, Case{999, 0, 999, true, false}, Case{-3, 0, 10, false, true}, Case{1, 0, 999, true, true}}) {
        std::vector<int> reported;
        SduiStepCounter counter(c.value, [&](int v) { reported.push_back(v); }, c.minimum, c.maximum);
        counter.show();
        EXPECT_EQ(counter.minusButton()->isEnabled(), c.minus) << c.value;
        EXPECT_EQ(counter.plusButton()->isEnabled(), c.plus) << c.value;
        EXPECT_EQ(counter.valueLabel()->text(), QString::number(c.value));
        QTest::mouseClick(counter.minusButton(), Qt::LeftButton);
        // Both steps count from the value given at construction: starting at 1, the clicks report
        // 0 and then 2, not 0 and then 1. A disabled button swallows its click and reports
        // nothing.
        QTest::mouseClick(counter.plusButton(), Qt::LeftButton);
        std::vector<int> expected;
        if (c.minus)
            expected.push_back(c.value - 1);
        if (c.plus)
            expected.push_back(c.value + 1);
        EXPECT_EQ(reported, expected) << c.value;
    }

    SduiStatusBadge solid(QStringLiteral("Paid"), QColor(0x16, 0xA3, 0x4A), true);
    SduiStatusBadge tinted(QStringLiteral("Paid"), QColor(0x16, 0xA3, 0x4A), false);
    EXPECT_EQ(solid.fillColour(), QColor(0x16, 0xA3, 0x4A));
    EXPECT_EQ(solid.textColour(), QColor(Qt::white));
    EXPECT_FALSE(solid.borderColour().has_value());
    // The tolerance leaves room for rounding of the stored alpha: 0.12 kept in 8 bits is 31/255,
    // about 0.1216.
    EXPECT_NEAR(tinted.fillColour().alphaF(), 0.12, 0.01);
    EXPECT_EQ(tinted.textColour(), QColor(0x16, 0xA3, 0x4A));
    ASSERT_TRUE(tinted.borderColour().has_value());
    EXPECT_NEAR(tinted.borderColour()->alphaF(), 0.3, 0.01);
}

// The grid and the list, light and dark, at both window sizes, to be looked at.
TEST(SduiCatalogLayoutTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    QTemporaryDir dir;
    // The preferences live in a temporary folder, so switching the theme here does not touch real
    // settings. The folder is declared first and so is removed last.
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    ThemeProvider theme(prefs);
    ThemeProvider::setCurrent(&theme);
    std::vector<ProductModel> list;
    const char* names[] = {"Oat milk flat white", "Butter croissant", "Sparkling mineral water 500 ml, glass bottle",
                           "Green tea", "Almond cookie", "Lemon ginger shot", "Vanilla latte", "Orange juice, freshly squeezed"};
    for (int i = 0; i < 24; ++i) {
        // Items 3, 10 and 17 have no stock, and items 1, 6, 11, 16 and 21 have 3 left with the low
        // flag, so sold-out, low and ordinary products all appear in one picture.
        ProductModel p = product(QString::number(i), i % 7 == 3 ? 0 : 2 + i % 5, i % 5 == 1);
        p.name = QString::fromLatin1(names[i % 8]);
        p.salePrice = 1.5 + i * 0.75;
        list.push_back(p);
    }
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        theme.setThemeMode(mode);
        const AppTheme look = mode == ThemeMode::dark ? theme.darkTheme(AppPageTransition::slide) : theme.lightTheme(AppPageTransition::slide);
        qApp->setPalette(look.palette());
        qApp->setStyleSheet(look.styleSheet());
        for (const char* layout : {"standard_grid", "catalog_list"}) {
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(599, 720)}) {
                Catalog catalog(QString::fromLatin1(layout), list, size.width());
                // The helper fixed the height at 700; the picture needs the full size.
                catalog.widget.resize(size);
                catalog.widget.setAutoFillBackground(true);
                QPalette palette = catalog.widget.palette();
                // Standing alone, the widget has no page behind it, so it is filled with the
                // theme's page colour.
                palette.setColor(QPalette::Window, look.pageBackground());
                catalog.widget.setPalette(palette);
                QTest::qWait(30);
                screenshots::save(&catalog.widget, QStringLiteral("catalog_%1_%2_%3x%4")
                                                        .arg(QString::fromLatin1(layout), nameOf(mode))
                                                        .arg(size.width())
                                                        .arg(size.height()));
            }
        }
        // The shared controls side by side.
        QWidget controls;
        controls.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&controls);
        row->addWidget(new SduiActionPill(QStringLiteral("Customer"), 0xe7fd, true, std::nullopt, QColor(0x0F, 0x76, 0x6E), nullptr));
        row->addWidget(new SduiActionPill(QStringLiteral("Held"), 0xe8b5, false, 3, QColor(0xEA, 0x58, 0x0C), nullptr));
        // No callback is needed as nothing is clicked. The value equals its minimum, so the
        // picture also shows a disabled minus button.
        row->addWidget(new SduiStepCounter(1, nullptr, 1, 99));
        row->addWidget(new SduiStatusBadge(QStringLiteral("Paid"), QColor(0x16, 0xA3, 0x4A), true));
        row->addWidget(new SduiStatusBadge(QStringLiteral("Overdue"), QColor(0xDC, 0x26, 0x26), false));
        controls.resize(640, 80);
        controls.show();
        QTest::qWait(30);
        screenshots::save(&controls, QStringLiteral("controls_%1").arg(nameOf(mode)));
    }
    qApp->setStyleSheet(QString());
    // The provider is a local of this test, so the shared pointer is cleared before it is
    // destroyed.
    ThemeProvider::setCurrent(nullptr);
}
