#include "SduiPageFixture.h"
#include "support/Screenshots.h"

#include "core/config/ThemeMode.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/PageTitleBar.h"

#include <QTabWidget>

namespace {

class DemoServerPagesTest : public SduiPageFixture {};

// Every page of the test server opens without an error.
const char* const kPages[] = {"sample", "sample-grid", "sample-tabs", "leads", "operating-expenses", "settings-coupons",
                              "service-catalog", "settings-faqs", "settings-integrations", "settings-notifications",
                              "leave-requests"};

} // namespace

// The demo menu's entries whose targets are server pages open them: entries that name a view route, and an
// entry without a target, which opens the view of its key.
TEST_F(DemoServerPagesTest, MenuEntriesThatAreServerPagesOpenWithoutAnError)
{
    const json::Value bootstrap = blockingWait(api->get(QStringLiteral("/app/bootstrap")));
    QStringList routes;
    const json::Object* data = json::asObject(json::unwrapData(bootstrap));
    ASSERT_NE(data, nullptr);
    for (const json::Value& section : json::readArray(*data, "menu_structure")) {
        for (const json::Value& item : json::readArray(section.as_object(), "items")) {
            const QString target = json::readString(item.as_object(), "target_endpoint");
            if (target.startsWith(QLatin1String("/api/")))
                routes << target;
        }
    }
    EXPECT_EQ(routes, (QStringList{QStringLiteral("/api/tenant/views/leads"), QStringLiteral("/api/tenant/views/settings-coupons")}));
    routes << QStringLiteral("/api/tenant/views/operating-expenses");
    for (const QString& route : routes) {
        DynamicSchemaPage* page = open(route);
        EXPECT_TRUE(loaded(page)) << route.toStdString();
        EXPECT_EQ(find<ErrorView>(page, QString()), nullptr) << route.toStdString();
    }
}

TEST_F(DemoServerPagesTest, EveryPageOfTheServerLoads)
{
    for (const char* name : kPages) {
        DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/") + QString::fromLatin1(name));
        EXPECT_TRUE(loaded(page)) << name;
    }
    DynamicSchemaPage* missing = open(QStringLiteral("/api/tenant/views/no-such-page"));
    ASSERT_NE(find<ErrorView>(missing, QString()), nullptr);
    EXPECT_EQ(find<ErrorView>(missing, QString())->message(), QStringLiteral("This page does not exist."));
}

// The sample page in its three layouts, light and dark, at both window sizes, to be looked at.
TEST_F(DemoServerPagesTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        theme->setThemeMode(mode);
        qApp->setPalette(theme->themeMode() == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide).palette()
                                                                : theme->lightTheme(AppPageTransition::slide).palette());
        qApp->setStyleSheet(theme->themeMode() == ThemeMode::dark ? theme->darkTheme(AppPageTransition::slide).styleSheet()
                                                                   : theme->lightTheme(AppPageTransition::slide).styleSheet());
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            for (const char* name : {"sample", "sample-grid", "sample-tabs"}) {
                DynamicSchemaPage* page = open(QStringLiteral("/api/tenant/views/") + QString::fromLatin1(name));
                ASSERT_TRUE(loaded(page)) << name;
                QTest::qWait(30);
                screenshots::save(window.get(), QStringLiteral("%1_%2_%3x%4")
                                                    .arg(QString::fromLatin1(name), nameOf(mode))
                                                    .arg(size.width())
                                                    .arg(size.height()));
            }
        }
    }
    qApp->setStyleSheet(QString());
}
