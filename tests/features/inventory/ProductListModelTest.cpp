#include "features/inventory/ProductListModel.h"

#include "l10n/AppLocalizations.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

ProductModel product(QString id, QString name, QString sku = {}, QString barcode = {}, double stock = 10,
                     double minimum = 0, bool flagged = false, QString category = QStringLiteral("1"))
{
    ProductModel p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.sku = std::move(sku);
    p.barcode = std::move(barcode);
    p.currentStock = stock;
    p.minimumStock = minimum;
    p.isLowStock = flagged;
    p.categoryId = category;
    p.categoryName = QStringLiteral("Cat ") + category;
    return p;
}

QStringList idsOf(const ProductListModel& model)
{
    QStringList ids;
    for (const ProductModel& p : model.filteredProducts())
        ids << p.id;
    return ids;
}

} // namespace

TEST(ProductListModelTest, SearchLowStockAndCategoryCombine)
{
    ProductListModel model;
    model.setProducts({
        product("a", "Green Tea", "x-abc-1", "111"),
        product("b", "Coffee", "DM-2", "4006381333931", 5, 5),
        product("c", "Cocoa", "", "", 6, 5),
        product("d", "Milk", "", "", 1, 0, true, "2"),
        product("e", "Juice", "", "", 0, 0, false, "2"),
    });
    EXPECT_EQ(idsOf(model), QStringList({"a", "b", "c", "d", "e"}));

    model.setSearchQuery(QStringLiteral("   "));
    EXPECT_EQ(model.filteredCount(), 5); // only spaces: no filter
    model.setSearchQuery(QStringLiteral("ABC"));
    EXPECT_EQ(idsOf(model), QStringList({"a"})); // through the SKU, case ignored
    model.setSearchQuery(QStringLiteral(" 4006 "));
    EXPECT_EQ(idsOf(model), QStringList({"b"})); // through the barcode, trimmed
    model.setSearchQuery(QString());

    // Low stock: the server's flag, or a minimum above 0 that the stock does not pass.
    model.setLowStockOnly(true);
    EXPECT_EQ(idsOf(model), QStringList({"b", "d"}));
    model.setCategory(QStringLiteral("2"));
    EXPECT_EQ(idsOf(model), QStringList({"d"}));
    model.setSearchQuery(QStringLiteral("tea"));
    EXPECT_EQ(model.filteredCount(), 0);
    model.setLowStockOnly(false);
    model.setCategory(std::nullopt);
    EXPECT_EQ(idsOf(model), QStringList({"a"}));
}

TEST(ProductListModelTest, NarrowingAndWideningTheQueryGiveTheFullPassResult)
{
    std::vector<ProductModel> products;
    for (int i = 0; i < 300; ++i)
        products.push_back(product(QString::number(i), QStringLiteral("Item %1").arg(i), QStringLiteral("S%1").arg(i * 7)));
    ProductListModel model;
    model.setProducts(products);
    ProductListModel fresh;
    fresh.setProducts(products);
    for (const QString& q : {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("125"), QStringLiteral("12"),
                             QStringLiteral("s"), QStringLiteral("s1"), QStringLiteral("s14"), QString()}) {
        model.setSearchQuery(q);
        fresh.setProducts(products);
        fresh.setSearchQuery(q);
        EXPECT_EQ(idsOf(model), idsOf(fresh)) << q.toStdString();
    }
}

TEST(ProductListModelTest, TableCells)
{
    ProductListModel model;
    ProductModel low = product("1", "Tea", "", "", 2.6, 0, true);
    low.unit = QStringLiteral("kg");
    low.salePrice = 1234.5;
    model.setProducts({low, product("2", "Out", "SKU-2", "", -3), product("3", "Fine", "", "", 12)});
    model.setFormatter(CurrencyFormatter(QStringLiteral("€")));
    auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return model.data(model.index(row, column), role); };

    EXPECT_EQ(cell(0, ProductListModel::SkuColumn).toString(), QStringLiteral("—"));
    EXPECT_EQ(cell(0, ProductListModel::StockColumn).toString(), QStringLiteral("3 kg"));
    EXPECT_EQ(cell(0, ProductListModel::PriceColumn).toString(), QStringLiteral("€1,234.50"));
    EXPECT_EQ(cell(0, ProductListModel::StockColumn, Qt::ForegroundRole).value<QColor>(), ProductListModel::lowStockColor());
    EXPECT_EQ(cell(1, ProductListModel::StockColumn).toString(), QStringLiteral("-3 pcs"));
    EXPECT_EQ(cell(1, ProductListModel::StockColumn, Qt::ForegroundRole).value<QColor>(), ProductListModel::outOfStockColor());
    EXPECT_FALSE(cell(2, ProductListModel::StockColumn, Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.headerData(ProductListModel::ProductColumn, Qt::Horizontal).toString(), QStringLiteral("PRODUCT"));
    // Every row shows where its menu is.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell(row, ProductListModel::ActionsColumn).toString(), QStringLiteral("\u22EE")) << row;
}

TEST(ProductListModelTest, PickerRulesMatchCategoryNamesAndLeaveOutServices)
{
    ProductListModel::Rules rules;
    rules.categoryMatchesName = true;
    rules.searchCategoryName = true;
    rules.excludeServices = true;
    ProductListModel model(rules);
    ProductModel part = product("p", "Brake pad", "", "", 4, 0, false, "7");
    part.categoryName = QStringLiteral("Parts");
    ProductModel byName = product("n", "Bolt");
    byName.categoryId.reset();
    byName.categoryName = QStringLiteral("7");
    ProductModel service = product("s", "Oil change");
    service.unit = QStringLiteral("service");
    ProductModel timed = product("t", "Wash");
    timed.durationMinutes = 1;
    ProductModel spa = product("m", "Spare kit");
    spa.categoryName = QStringLiteral("Spare parts"); // "spa" inside a longer word still counts as a service
    ProductModel salon = product("h", "Dye");
    salon.categoryType = QStringLiteral("salon");
    model.setProducts({part, byName, service, timed, spa, salon});

    EXPECT_EQ(idsOf(model), QStringList({"p", "n"}));
    model.setSearchQuery(QStringLiteral("oil"));
    EXPECT_EQ(model.filteredCount(), 0); // never listed, whatever the search
    model.setSearchQuery(QStringLiteral("part"));
    EXPECT_EQ(idsOf(model), QStringList({"p"})); // found through its category name
    model.setSearchQuery(QString());
    model.setCategory(QStringLiteral("7"));
    EXPECT_EQ(idsOf(model), QStringList({"p", "n"})); // by id, and by a category name equal to the id
}

TEST(ProductListModelTest, ReloadedProductsRefreshTheViewEvenWhenThePositionsStay)
{
    ProductListModel model;
    model.setProducts({product("1", "Tea", "", "", 3)});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setProducts({product("1", "Tea", "", "", 9)});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.data(model.index(0, ProductListModel::StockColumn)).toString(), QStringLiteral("9 pcs"));
    model.setSearchQuery(QStringLiteral("tea"));
    EXPECT_EQ(reset.count(), 1); // the same rows: nothing to redraw
}

namespace {

// Where the character at `at` of `text` is drawn on a line laid out in `direction`: its left and right edges.
std::pair<qreal, qreal> drawnAt(const QString& text, qsizetype at, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, QGuiApplication::font());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    QRectF drawn;
    for (const QGlyphRun& run : layout.glyphRuns(int(at), 1))
        drawn |= run.boundingRect();
    return {drawn.left(), drawn.right()};
}

} // namespace

// On a page that runs right to left the stock reads as a number and its unit: the sign stays in front of its
// digits ("-5", not "5-") and the unit comes after the number in the page's reading order, so left of it;
// in Arabic the unit is said in Arabic. A page that runs left to right keeps "-5 pcs".
TEST(ProductListModelTest, TheStockKeepsItsSignAndItsUnitAfterItRightToLeft)
{
    const auto restore = qScopeGuard([] {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::setCurrent(AppLocalizations());
    });
    ProductModel p = product("a", "Tea", {}, {}, -5);
    p.unit = QStringLiteral("pcs");
    EXPECT_EQ(ProductListModel::stockText(p), QStringLiteral("-5 pcs"));

    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        AppLocalizations::setCurrent(AppLocalizations::forLanguage(language));
        ProductListModel model;
        model.setProducts({p});
        const QString text = model.data(model.index(0, ProductListModel::StockColumn)).toString();
        const qsizetype minus = text.indexOf(u'-');
        const qsizetype five = text.indexOf(u'5');
        const qsizetype unitAt = text.lastIndexOf(u' ') + 1;
        const QString unit = text.mid(unitAt);
        ASSERT_TRUE(minus >= 0 && five >= 0 && unitAt > 0) << text.toStdString();
        EXPECT_EQ(unit == u"pcs", language == u"en") << text.toStdString();
        EXPECT_LE(drawnAt(text, minus, Qt::RightToLeft).second, drawnAt(text, five, Qt::RightToLeft).first + 0.5)
            << "the sign is drawn after its digits: " << text.toStdString();
        for (qsizetype i = unitAt; i < unitAt + unit.size(); ++i)
            EXPECT_LE(drawnAt(text, i, Qt::RightToLeft).second, drawnAt(text, minus, Qt::RightToLeft).first + 0.5)
                << "the unit is read before the number: " << text.toStdString();
    }
}
