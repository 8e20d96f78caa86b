/*
 * Opens server-described pages from the test server and checks that they load, with the error view
 * as the sign of failure. The fixture provides the API client, the window, the theme and the
 * helpers for opening and searching pages. The tests move from the routes named in the menu,
 * through a fixed list of pages, to a closer look at the component gallery and its sheet. Two
 * further tests save pictures for a person to judge; they change settings of the whole
 * application, so both end by resetting the style sheet.
 */
#include "SduiPageFixture.h"
#include "support/Screenshots.h"

#include "core/config/ThemeMode.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/PageTitleBar.h"

#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiScrollArea.h"

#include <QScrollBar>

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DemoServerPagesTest : public SduiPageFixture {};

// Every page of the test server opens without an error.
const char* const kPages[] = {"sample", "sample-grid", "sample-tabs", "leads", "operating-expenses", "settings-coupons",
                              "service-catalog", "settings-faqs", "settings-integrations", "settings-notifications",
                              "leave-requests", "kitchen-sink", "customer-onboarding",
                              "loyalty-signup-wizard", "wallet-activity"};

// The demo menu's entries whose targets are server pages open them: entries that name a view route, and an
// entry without a target, which opens the view of its key.
TEST_F(DemoServerPagesTest, MenuEntriesThatAreServerPagesOpenWithoutAnError)
{
    const json::Value bootstrap = blockingWait(api->get(QStringLiteral("/app/bootstrap")));
    QStringList routes;
    const json::Object* data = json::asObject(json::unwrapData(bootstrap));
    // Must stop here on null, since the loop below reads through the pointer.
    ASSERT_NE(data, nullptr);
    for (const json::Value& section : json::readArray(*data, "menu_structure")) {
        for (const json::Value& item : json::readArray(section.as_object(), "items")) {
            const QString target = json::readString(item.as_object(), "target_endpoint");
            // Entries whose target does not start with "/api/" are not server pages and are left
            // out.
            if (target.startsWith(QLatin1String("/api/")))
                routes << target;
        }
    }
    // Fixes the exact routes and their order, so a change to the demo menu has to be repeated
    // here. It also shows up a menu that yields no routes, for which the loop below would check
    // too little.
    EXPECT_EQ(routes, (QStringList{QStringLiteral("/api/tenant/views/leads"), QStringLiteral("/api/tenant/views/settings-coupons")}));
    // This entry has no target for the loop above to find, so the route made from its key is added
    // by hand.
    routes << QStringLiteral("/api/tenant/views/operating-expenses");
    for (const QString& route : routes) {
        DynamicSchemaPage* page = open(route);
        EXPECT_TRUE(loaded(page)) << route.toStdString();
        EXPECT_EQ(find<ErrorView>(page, QString()), nullptr) << route.toStdString();
    }
}

TEST_F(DemoServerPagesTest, EveryPageOfTheServerLoads)
{
    // EXPECT lets the loop go on after a page that fails, so one run names all the broken ones.
    for (const char* name : kPages) {
        DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/") + QString::fromLatin1(name));
        EXPECT_TRUE(loaded(page)) << name;
    }
    DynamicSchemaPage* missing = open(QStringLiteral("/api/tenant/views/no-such-page"));
    // The counterpart to the loop above: an unknown page must end in an error view, and there must
    // be one before its message can be read.
    ASSERT_NE(find<ErrorView>(missing, QString()), nullptr);
    EXPECT_EQ(find<ErrorView>(missing, QString())->message(), QStringLiteral("This page does not exist."));
}

// The sample page in its three layouts, light and dark, at both window sizes, to be looked at.
TEST_F(DemoServerPagesTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two modes, two sizes and three pages make twelve pictures.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        theme->setThemeMode(mode);
        qApp->setPalette(theme->themeMode() == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide).palette()
                                                                : theme->lightTheme(AppPageTransition::slide).palette());
        qApp->setStyleSheet(theme->themeMode() == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide).styleSheet()
                                                                   : theme->lightTheme(AppPageTransition::slide).styleSheet());
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            // Resized before the page opens, so the page is laid out for this size from the start.
            window->resize(size);
            for (const char* name : {"sample", "sample-grid", "sample-tabs"}) {
                DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/") + QString::fromLatin1(name));
                ASSERT_TRUE(loaded(page)) << name;
                // Keeps the event loop running for a moment, so that pending layout and paint
                // events are handled before the picture is taken.
                QTest::qWait(30);
                // Mode and size are part of the file name, which keeps the twelve pictures from
                // overwriting each other; the size part reads, for example, 1280x800.
                screenshots::save(window.get(), QStringLiteral("%1_%2_%3x%4")
                                                    .arg(QString::fromLatin1(name), nameOf(mode))
                                                    .arg(size.width())
                                                    .arg(size.height()));
            }
        }
    }
    // The style sheet belongs to the application, not to this window, and would otherwise carry
    // over to later tests in the same process.
    qApp->setStyleSheet(QString());
}

// The component gallery uses every layout, text, display and button type: none of them renders nothing.
TEST_F(DemoServerPagesTest, TheComponentGalleryBuildsEveryComponent)
{
    DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/kitchen-sink"));
    ASSERT_TRUE(loaded(page));
    QStringList types;
    for (const json::Value& component : json::readArray(*page->schema(), "components"))
        types << json::readString(component.as_object(), "type");
    // A lower bound that keeps the next loop meaningful: with an empty gallery it would find
    // nothing to complain about. Only top-level entries are counted, and a type used twice counts
    // twice.
    EXPECT_GE(types.size(), 15);
    // "sduiEmpty" is the object name that marks an element which renders nothing. ADD_FAILURE does
    // not stop the test, so each such element is listed, with its parent's name to help find it.
    for (QWidget* element : page->findChildren<QWidget*>(QStringLiteral("sduiEmpty")))
        ADD_FAILURE() << "an empty element under " << element->parentWidget()->objectName().toStdString();
    EXPECT_NE(find(page, QStringLiteral("sduiHeaderBanner")), nullptr);
    EXPECT_NE(find(page, QStringLiteral("sduiTabs")), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("sduiFabButton")), nullptr);
}

// The gallery's sheet answers with the query it was asked with.
TEST_F(DemoServerPagesTest, TheEchoSheetAnswersItsQuery)
{
    const json::Object answer = blockingWait(api->requestAbsolute(QStringLiteral("/api/tenant/sdui/echo-sheet?status=closed&page=2"), QStringLiteral("GET")));
    // Query values come back as text, so page=2 is "2" and not a number. Comparing the written
    // form also fixes the order of the parameters.
    EXPECT_EQ(json::writeString(json::readObject(answer, "query")), QStringLiteral(R"({"status":"closed","page":"2"})"));
    EXPECT_EQ(json::readString(answer, "title"), QStringLiteral("Orders: closed"));
    // The tabs have to be the first component of the sheet; at(0) throws on an empty list instead
    // of reading past its end.
    const json::Object tabs = json::readArray(answer, "components").at(0).as_object();
    // The selected tab follows the status that was asked for, just as the title does.
    EXPECT_EQ(json::readString(tabs, "active_value"), QStringLiteral("closed"));
}

// The gallery light and dark, left to right and right to left, at both window sizes, top and bottom.
TEST_F(DemoServerPagesTest, ComponentGalleryScreenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    // Two directions, two modes and two sizes give eight rounds of three pictures, 24 in all.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            theme->setThemeMode(mode);
            // Palette and style sheet come from the same theme object, so they cannot end up from
            // different modes.
            const AppTheme look = mode == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide) : theme->lightTheme(AppPageTransition::slide);
            qApp->setPalette(look.palette());
            qApp->setStyleSheet(look.styleSheet());
            for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
                window->resize(size);
                DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/kitchen-sink"));
                ASSERT_TRUE(loaded(page));
                QTest::qWait(50);
                const QString name = QStringLiteral("gallery_%1_%2_%3x%4")
                                         .arg(direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"), nameOf(mode))
                                         .arg(size.width())
                                         .arg(size.height());
                screenshots::save(window.get(), name + QStringLiteral("_top"));
                // Moves each visible area down by the window height less 120: 680 pixels at a
                // height of 800, 600 at 720. That is less than a full window, so the middle
                // picture can overlap the top one. A scroll bar limits the value to its maximum,
                // so short content stops at its end.
                for (SduiScrollArea* scroll : page->findChildren<SduiScrollArea*>()) {
                    if (scroll->isVisible())
                        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + size.height() - 120);
                }
                QTest::qWait(30);
                screenshots::save(window.get(), name + QStringLiteral("_middle"));
                // Goes to the very end whatever the content's length; for a short page this may
                // show the same as the middle picture.
                for (SduiScrollArea* scroll : page->findChildren<SduiScrollArea*>()) {
                    if (scroll->isVisible())
                        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                }
                QTest::qWait(30);
                screenshots::save(window.get(), name + QStringLiteral("_bottom"));
            }
        }
    }
    // The layout direction also holds for the whole application and has to go back to left to
    // right for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    qApp->setStyleSheet(QString());
}

} // namespace
