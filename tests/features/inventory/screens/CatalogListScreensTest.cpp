// The brands, categories, units, suppliers and tax rules screens with their forms.
#include "support/CatalogScreenFixture.h"

#include "core/utils/Detached.h"
#include "core/services/sync/widgets/ElidedLabel.h"
#include "core/widgets/FormField.h"
#include "features/catalog_admin/screens/BrandsScreen.h"
#include "features/catalog_admin/screens/CategoriesScreen.h"
#include "features/catalog_admin/screens/SuppliersScreen.h"
#include "features/catalog_admin/screens/UnitsScreen.h"
#include "features/taxes/screens/TaxFormSheet.h"
#include "features/taxes/screens/TaxesScreen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using testserver::DemoTenant;
using testserver::RecordedRequest;
using testserver::ServerReply;

class RecordListScreensTest : public CatalogScreenFixture {
protected:
    template <typename Screen>
    Screen* openList()
    {
        auto* screen = show(new Screen);
        QSignalSpy settled(screen, &RecordListScreen::settled);
        EXPECT_TRUE(settled.wait(5000));
        return screen;
    }

    QStringList subtitles() const
    {
        QStringList out;
        for (QWidget* row : nav->top()->findChildren<QWidget*>()) {
            if (!row->objectName().startsWith(QStringLiteral("recordRow_")))
                continue;
            auto* subtitle = row->findChild<QLabel*>(QStringLiteral("recordRowSubtitle"));
            out << (subtitle ? subtitle->text() : QString());
        }
        return out;
    }
};

TEST_F(RecordListScreensTest, RowsShowTheirSecondLines)
{
    openList<SuppliersScreen>();
    // An active supplier with a phone, an inactive one without: the phone, then "Inactive".
    EXPECT_EQ(subtitles(), QStringList({"+15550140", "Inactive"}));
    nav->pop();
    openList<UnitsScreen>();
    EXPECT_EQ(subtitles(), QStringList({"pcs", "kg", "l", ""}));
}

TEST_F(RecordListScreensTest, BlankNamesAreRefusedInEveryForm)
{
    openList<BrandsScreen>();
    click(find(QStringLiteral("recordListAdd")));
    ASSERT_TRUE(waitFor(QStringLiteral("brandForm")));
    type(QStringLiteral("brandFormNameInput"), QStringLiteral("   "));
    click(find(QStringLiteral("brandFormSave")));
    EXPECT_EQ(find<FormField>(QStringLiteral("brandFormName"))->error(), QStringLiteral("Required"));
    click(find(QStringLiteral("brandFormCancel")));
    nav->pop();

    openList<UnitsScreen>();
    click(find(QStringLiteral("recordListAdd")));
    ASSERT_TRUE(waitFor(QStringLiteral("unitForm")));
    click(find(QStringLiteral("unitFormSave")));
    EXPECT_EQ(find<FormField>(QStringLiteral("unitFormName"))->error(), QStringLiteral("Required"));
    click(find(QStringLiteral("unitFormCancel")));
    nav->pop();

    for (const char* form : {"categoryForm", "supplierForm"}) {
        if (QLatin1String(form) == QLatin1String("categoryForm"))
            openList<CategoriesScreen>();
        else
            openList<SuppliersScreen>();
        click(find(QStringLiteral("recordListAdd")));
        ASSERT_TRUE(waitFor(QLatin1String(form)));
        click(find(QLatin1String(form) + QStringLiteral("Save")));
        bool required = false;
        for (FormField* f : find(QLatin1String(form))->findChildren<FormField*>())
            required = required || f->error() == QStringLiteral("Required");
        EXPECT_TRUE(required) << form;
        QTest::keyClick(find(QLatin1String(form)), Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !find(QLatin1String(form)); }));
        nav->pop();
    }
    EXPECT_TRUE(outbox().empty());
    for (const RecordedRequest& r : server.requests())
        EXPECT_NE(r.method, QByteArray("POST")) << r.path.toStdString();
}

TEST_F(RecordListScreensTest, AUnitSavedOfflineClosesTheFormAndShowsFromTheCache)
{
    auto* screen = openList<UnitsScreen>();
    demo->setCatalogListMode(QStringLiteral("units"), DemoTenant::ListMode::unavailable);
    click(find(QStringLiteral("recordListAdd")));
    type(QStringLiteral("unitFormNameInput"), QStringLiteral("Box"));
    type(QStringLiteral("unitFormSecondInput"), QStringLiteral("bx"));
    QSignalSpy settled(screen, &RecordListScreen::settled);
    click(find(QStringLiteral("unitFormSave")));
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_FALSE(find(QStringLiteral("unitForm")));
    ASSERT_EQ(screen->rows().size(), 5u);
    EXPECT_EQ(screen->rows().back().name, QStringLiteral("Box"));
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].entity, QStringLiteral("unit"));
}

TEST_F(RecordListScreensTest, DeleteAsksFirstAndARefusalKeepsTheRow)
{
    auto* screen = openList<BrandsScreen>();
    const RecordListScreen::Row first = screen->rows()[0];
    // Dismissed without a button: nothing is deleted.
    startDetached(screen->deleteRow(first), "test");
    auto* dialog = waitFor<QDialog>(QStringLiteral("deleteConfirmation"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(find<QLabel>(QStringLiteral("deleteConfirmationTitle"))->text(), QStringLiteral("Delete Bean Bros?"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("deleteConfirmationText"))->text(), QStringLiteral("This cannot be undone."));
    dialog->reject();
    QTest::qWait(20);
    EXPECT_EQ(demo->syncRecords(QStringLiteral("brands")).size(), 3u);

    demo->setCatalogListMode(QStringLiteral("brands"), DemoTenant::ListMode::refuse);
    click(screen->findChildren<QWidget*>(QStringLiteral("recordRowDelete"))[0]);
    click(waitFor(QStringLiteral("deleteConfirmationDelete")));
    ASSERT_TRUE(eventually([&] { return anySnackText() == QStringLiteral("This action is not allowed."); }));
    EXPECT_EQ(screen->rows().size(), 3u);

    demo->setCatalogListMode(QStringLiteral("brands"), DemoTenant::ListMode::normal);
    QSignalSpy settled(screen, &RecordListScreen::settled);
    click(screen->findChildren<QWidget*>(QStringLiteral("recordRowDelete"))[0]);
    click(waitFor(QStringLiteral("deleteConfirmationDelete")));
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_EQ(screen->rows().size(), 2u);
    EXPECT_EQ(demo->syncRecords(QStringLiteral("brands")).size(), 2u);
}

TEST_F(RecordListScreensTest, CategoryColourKeptWhenNotInThePalette)
{
    json::Object& drinks = demo->syncRecords(QStringLiteral("categories"))[2].as_object();
    drinks["color"] = "#29B6F6";
    json::Object& bakery = demo->syncRecords(QStringLiteral("categories"))[1].as_object();
    bakery["color"] = "not a colour";
    auto* screen = openList<CategoriesScreen>();
    click(find(QStringLiteral("recordRow_3")));
    ASSERT_TRUE(waitFor(QStringLiteral("categoryForm")));
    for (QAbstractButton* swatch : find(QStringLiteral("categoryPalette"))->findChildren<QAbstractButton*>())
        EXPECT_FALSE(swatch->isChecked()) << swatch->objectName().toStdString();
    QSignalSpy settled(screen, &RecordListScreen::settled);
    click(find(QStringLiteral("categoryFormSave")));
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_EQ(json::write(server.requestsTo(QStringLiteral("/api/v1/pos/categories/3")).back().jsonBody().as_object().at("color")),
              R"("#29b6f6")");

    // An unreadable colour starts the form on the first swatch.
    click(find(QStringLiteral("recordRow_2")));
    ASSERT_TRUE(waitFor(QStringLiteral("categoryForm")));
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("categorySwatch_4f46e5"))->isChecked());
}

// A long name ends in "…" inside its card: the cards keep the window's width and every delete button
// stays on screen.
TEST_F(RecordListScreensTest, ALongCategoryNameIsCutNotWidened)
{
    const QString longName = QStringLiteral("Seasonal imported artisanal confectionery ").repeated(6).trimmed();
    demo->syncRecords(QStringLiteral("categories"))[1].as_object()["name"] = json::str(longName);
    window->resize(1024, 720);
    openList<CategoriesScreen>();
    QCoreApplication::processEvents();
    const QList<QWidget*> deletes = nav->top()->findChildren<QWidget*>(QStringLiteral("recordRowDelete"));
    ASSERT_FALSE(deletes.isEmpty());
    for (QWidget* remove : deletes) {
        const QRect inWindow(remove->mapTo(window.get(), QPoint(0, 0)), remove->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.width();
    }
    auto* name = find(QStringLiteral("recordRow_2"))->findChild<ElidedLabel*>(QStringLiteral("recordRowName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->fullText(), longName);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("\u2026")));
    EXPECT_FALSE(name->toolTip().isEmpty());
}

TEST_F(RecordListScreensTest, TaxRulesListFormAndDefault)
{
    auto* screen = openList<TaxesScreen>();
    ASSERT_EQ(screen->rules().size(), 2u);
    // Rates as the tenant set them: the demo's 8.875 % is not a 9 % tax.
    EXPECT_EQ(find(QStringLiteral("recordRow_1"))->findChild<QLabel*>(QStringLiteral("recordRowBadge"))->text(), QStringLiteral("8.875%"));
    EXPECT_EQ(find(QStringLiteral("recordRow_2"))->findChild<QLabel*>(QStringLiteral("recordRowBadge"))->text(), QStringLiteral("0%"));
    EXPECT_EQ(find(QStringLiteral("recordRow_1"))->findChild<QLabel*>(QStringLiteral("recordRowSubtitle"))->text(),
              QStringLiteral("Default · Active"));

    // Saved untouched, a rule keeps its rate: the form does not round 8.875 to 8.88.
    click(find(QStringLiteral("recordRow_1")));
    ASSERT_TRUE(waitFor(QStringLiteral("taxForm")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("taxRateInput"))->text(), QStringLiteral("8.875"));
    click(find(QStringLiteral("taxFormSave")));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("taxForm")); }));
    EXPECT_EQ(json::readDouble(demo->taxRules()[0].as_object(), "rate"), 8.875);

    // The rate must be a number from 0 to 100 written with a point.
    click(find(QStringLiteral("recordListAdd")));
    ASSERT_TRUE(waitFor(QStringLiteral("taxForm")));
    type(QStringLiteral("taxNameInput"), QStringLiteral("Luxury"));
    for (const char* rate : {"-1", "100.5", "7,25", ""}) {
        type(QStringLiteral("taxRateInput"), QLatin1String(rate));
        if (QLatin1String(rate).isEmpty())
            find<QLineEdit>(QStringLiteral("taxRateInput"))->clear();
        click(find(QStringLiteral("taxFormSave")));
        EXPECT_EQ(find<FormField>(QStringLiteral("taxRate"))->error(), QStringLiteral("Enter a rate between 0 and 100")) << rate;
    }
    EXPECT_EQ(TaxFormSheet::parseRate(QStringLiteral(" 100 ")), 100.0);
    EXPECT_EQ(TaxFormSheet::parseRate(QStringLiteral("0")), 0.0);
    type(QStringLiteral("taxRateInput"), QStringLiteral("7.25"));
    click(find(QStringLiteral("taxFormSave")));
    ASSERT_TRUE(eventually([&] { return screen->rules().size() == 3; }));
    EXPECT_EQ(find(QStringLiteral("recordRow_3"))->findChild<QLabel*>(QStringLiteral("recordRowBadge"))->text(), QStringLiteral("7.25%"));

    // "Set as default" is offered only for a rule that is not the default.
    click(find(QStringLiteral("recordRow_1"))->findChild<QWidget*>(QStringLiteral("recordRowMenu")));
    QMenu* menu = nullptr;
    ASSERT_TRUE(eventually([&] { return (menu = find<QMenu>(QStringLiteral("taxRuleMenu"))) != nullptr; }));
    EXPECT_EQ(menu->actions().size(), 1);
    menu->close();
    click(find(QStringLiteral("recordRow_3"))->findChild<QWidget*>(QStringLiteral("recordRowMenu")));
    ASSERT_TRUE(triggerMenu(QStringLiteral("taxRuleMenu"), QStringLiteral("Set as default")));
    ASSERT_TRUE(eventually([&] { return screen->rules().size() == 3 && screen->rules()[2].isDefault; }));
}

TEST_F(RecordListScreensTest, CountryImportRunsOnceAtATimeAndSkipsExistingNames)
{
    demo->company()["country"] = "IN";
    json::Object& existing = demo->taxRules()[1].as_object();
    existing["name"] = " gst 5% ";
    auto* screen = show(new TaxesScreen);
    ASSERT_TRUE(eventually([&] { return screen->rules().size() == 2; }));
    QSignalSpy finished(screen, &TaxesScreen::importFinished);
    click(find(QStringLiteral("taxImportDefaults")));
    EXPECT_TRUE(screen->isImporting());
    startDetached(screen->loadCountryDefaults(), "second press"); // ignored while the first runs
    ASSERT_TRUE(finished.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(anySnackText(), QStringLiteral("Added 3 tax rule(s) for IN."));
    ASSERT_TRUE(eventually([&] { return screen->rules().size() == 5; }));

    click(find(QStringLiteral("taxImportDefaults")));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(anySnackText(), QStringLiteral("Already up to date with IN defaults."));
}

} // namespace
