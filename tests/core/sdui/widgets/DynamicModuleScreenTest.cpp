/*
 * Checks a module's landing screen twice over: first the static rules that turn a module id and
 * its feature flags into an accent colour, task cards and labels, then a shown screen built from a
 * schema. module() makes each schema from JSON text, and the widget tests read results back
 * through object names. Clicking a card must hand its key to the callback given at construction,
 * which is how the screen leaves navigation to its opener.
 */
#include "support/Eventually.h"
#include "support/Screenshots.h"

#include "core/sdui/widgets/DynamicModuleScreen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Screen = DynamicModuleScreen;

// `extra` must be a JSON object. It is parsed first and the three fixed members are written over
// it, so an id, title or features given there is lost.
ModuleSchema module(const char* id, const char* features = "{}", const char* extra = "{}")
{
    json::Object raw = json::parse(std::string_view(extra)).get_object();
    raw["id"] = id;
    raw["title"] = "Workspace";
    raw["features"] = json::parse(std::string_view(features));
    return ModuleSchema::fromJson(raw);
}

QStringList titles(const std::vector<Screen::Action>& actions)
{
    QStringList out;
    for (const Screen::Action& a : actions)
        out << a.title;
    return out;
}

// A missing label and a blank one both give an empty string, so comparing with non-empty text also
// proves that the label exists.
QString labelText(const QWidget* root, const char* name)
{
    const auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

TEST(DynamicModuleScreenRules, AccentAndTasksFollowTheKindOfBusiness)
{
    const QColor primary(Qt::darkGreen);
    struct Case {
        const char* id;
        QRgb accent;
        QStringList titles;
    };
    // An id that matches no kind of business gets these three; the special kinds put their own
    // tasks before the two in `tail`.
    const QStringList defaults{QStringLiteral("Open Point of Sale"), QStringLiteral("Manage Catalog"),
                               QStringLiteral("View Transactions")};
    const QStringList tail{QStringLiteral("Manage Catalog"), QStringLiteral("View Transactions")};
    const Case cases[] = {
        {"salon_pro", 0xFFDB2777,
         QStringList{QStringLiteral("Start Checkout"), QStringLiteral("New Appointment"), QStringLiteral("Booking Calendar")} + tail},
        {"retail", primary.rgba(), defaults},
        // The accent tests "pharmacy" first, the tasks test "service" first.
        {"Pharmacy_Service", 0xFF0F8F83,
         QStringList{QStringLiteral("New Repair Ticket"), QStringLiteral("Ticket Register"), QStringLiteral("Repair Checkout")} + tail},
        {"cafe", primary.rgba(),
         QStringList{QStringLiteral("Restaurant POS"), QStringLiteral("Dining Floor"), QStringLiteral("Kitchen Display")} + tail},
        {"booking", 0xFFDB2777,
         QStringList{QStringLiteral("Start Checkout"), QStringLiteral("New Appointment"), QStringLiteral("Booking Calendar")} + tail},
    };
    // The id is streamed into each check so that a failure names its row.
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(Screen::accent(id, primary).rgba(), c.accent) << c.id;
        EXPECT_EQ(titles(Screen::actions(id)), c.titles) << c.id;
    }
    EXPECT_EQ(Screen::actions(QStringLiteral("salon")).at(1).key, QStringLiteral("book"));
}

TEST(DynamicModuleScreenRules, FeatureLabels)
{
    // Three entries must vanish: `loyalty` is false, `has_` leaves nothing after its prefix, and
    // `has_x` holds the text "true", not a boolean. The doubled underscore in `multi__store` still
    // gives one space.
    EXPECT_EQ(Screen::featureLabels(module("x", R"({"has_kot": true, "can_manage_tables": true, "loyalty": false,
                                                    "has_": true, "multi__store": true, "has_x": "true"})")),
              (QStringList{QStringLiteral("Kot"), QStringLiteral("Manage Tables"), QStringLiteral("Multi Store")}));
    // One prefix is removed, not all: has_has_kot becomes has_kot, hence "Has Kot". Below,
    // capitalising touches the first letter and keeps the rest, so eBay becomes EBay.
    EXPECT_EQ(Screen::label(QStringLiteral("has_has_kot")), QStringLiteral("Has Kot"));
    EXPECT_EQ(Screen::label(QStringLiteral("can_eBay_sync")), QStringLiteral("EBay Sync"));
}

TEST(DynamicModuleScreenTest, ShowsTheModuleAndHandsTaskKeysToItsOpener)
{
    // Declared before the screen because the callback holds a reference to it.
    QStringList opened;
    Screen screen(module("salon_pro", R"({"has_kot": true, "can_manage_tables": true, "loyalty": false})"),
                  [&opened](const QString& key) { opened << key; });
    screen.resize(1280, 3000);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Wide from the first showing, without a further resize.
    EXPECT_EQ(screen.gridColumns(), 3);

    EXPECT_EQ(labelText(&screen, "moduleFeaturesPillText"), QStringLiteral("2 features active"));
    // The schema has no description, so the hero shows its fallback sentence.
    EXPECT_EQ(labelText(&screen, "moduleHeroDescription"), QStringLiteral("Everything your team needs, in one place."));
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("moduleFeatureLabel")).size(), 2);
    // The default cart configuration shows the customer step.
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("moduleStep")).size(), 4);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("moduleGlyph"))->property("codePoint").toLongLong(), 0xe5c3);

    ASSERT_EQ(screen.actionCards().size(), 5u);
    // Cards follow the order of the salon tasks: index 1 is New Appointment, key "book", and index
    // 4 is View Transactions, key "sales".
    QTest::mouseClick(screen.actionCards()[1], Qt::LeftButton);
    QTest::mouseClick(screen.actionCards()[4], Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("book"), QStringLiteral("sales")}));

    // The grid is 3 columns wide from 680 pixels of list width on (the list is padded by 20 on each side).
    screen.resize(719, 3000);
    // The column count is read after the resize has been processed. 719 - 40 leaves 679, one short
    // of the limit; 720 - 40 is exactly 680.
    QApplication::processEvents();
    EXPECT_EQ(screen.gridColumns(), 2);
    screen.resize(720, 3000);
    QApplication::processEvents();
    EXPECT_EQ(screen.gridColumns(), 3);
}

TEST(DynamicModuleScreenTest, WithoutFeaturesItIsReadyToUseAndWithoutACustomerStep)
{
    Screen screen(module("retail", R"({"has_kot": false})",
                         R"({"description": "", "cart_configuration": {"show_customer_selector": false}})"));
    screen.resize(1024, 2000);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_EQ(labelText(&screen, "moduleFeaturesPillText"), QStringLiteral("Ready to use"));
    EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("moduleFeatureCard")));
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("moduleStep")).size(), 3);
    EXPECT_EQ(screen.actionCards().size(), 3u);

    screen.showInfo();
    QLabel* about = nullptr;
    // The information opens in a window of its own, so all top-level widgets are polled. The
    // lambda sets `about` as it searches and returns true only with a label found, which makes the
    // later dereference valid.
    ASSERT_TRUE(eventually([&about] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && (about = top->findChild<QLabel*>(QStringLiteral("moduleInfoDescription"))))
                return true;
        }
        return false;
    }));
    EXPECT_EQ(about->text(), QStringLiteral("This workspace is configured for your business."));
    about->window()->close();
}

TEST(DynamicModuleScreenTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    const ModuleSchema salon = module("salon_pro", R"({"has_appointments": true, "can_manage_staff": true, "has_loyalty": true})",
                                      R"({"description": "Appointments, stylists and retail products in one place.", "icon": "content_cut"})");
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
        // A new screen for each size, so that its first layout already happens at that size.
        Screen screen(salon);
        screen.resize(size);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        screenshots::save(&screen, QStringLiteral("module-salon-%1x%2").arg(size.width()).arg(size.height()));
    }
}

} // namespace
