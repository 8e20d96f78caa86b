/*
 * Installs the screen registrations a second time and checks that the component keys, the screens
 * behind two routes and the native screen hooks are still in place. It then builds the two
 * navigation component types of a server page and expects the embedded menu editor from both. The
 * first test reads process-wide state, the registry instance and the current hooks, so its
 * comparison only holds if the registrations were installed before it runs.
 */
#include "app/FeatureScreenRegistrations.h"

#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/widgets/NativeScreenHooks.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/home/widgets/NavMenuSettingsTab.h"
#include "features/pos/screens/PosScreen.h"
#include "support/JsonSamples.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

// The test program installs the registrations at its start, as the client's start-up does; the window root
// installs them again each time one is built.
TEST(FeatureScreenRegistrations, InstallingAgainLeavesTheTableAndTheHooksAsTheyWere)
{
    SduiComponentRegistry& registry = SduiComponentRegistry::instance();
    const QStringList before = registry.keys();
    FeatureScreenRegistrations::install();
    const QStringList after = registry.keys();
    // Compared as sets, so a changed order of the keys passes while a key added or lost by the
    // second install fails.
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()), QSet<QString>(before.begin(), before.end()));

    std::unique_ptr<QWidget> pos(SduiComponentRegistry::resolveRoute(QStringLiteral("pos")));
    EXPECT_TRUE(qobject_cast<PosScreen*>(pos.get()));
    // The spaces and the capital are deliberate: the route lookup has to find the screen under an
    // untidy name too.
    std::unique_ptr<QWidget> login(SduiComponentRegistry::resolveRoute(QStringLiteral(" Login ")));
    EXPECT_TRUE(qobject_cast<LoginScreen*>(login.get()));
    EXPECT_FALSE(registry.has(QStringLiteral("login"))) << "login is a route name, not a key";

    const NativeScreenHooks& hooks = NativeScreenHooks::current();
    EXPECT_TRUE(hooks.invoiceActionsSheet && hooks.repairDispatchSheet && hooks.ticketShareSheet && hooks.clockInDialog
                && hooks.quotationForm && hooks.chatConversation && hooks.staffChatList && hooks.counterSaleHandoff);
}

// A server page's navigation component is the menu editor of the home feature, embedded with the page's menu.
TEST(FeatureScreenRegistrations, NavigationComponentsOfServerPagesAreTheMenuEditor)
{
    for (const char* type : {"navigation_builder", "tree_builder"}) {
        SCOPED_TRACE(type);
        json::Object description = parsedObject(R"({"items": [{"key": "s", "children": [{"key": "pos"}]}]})");
        description["type"] = type;
        QWidget host;
        QWidget* built = DynamicSchemaParser::buildComponent(&host, description);
        // The cast gives null for a widget of another class, so the assertion ends the test before
        // the editor is dereferenced.
        auto* editor = qobject_cast<NavMenuSettingsTab*>(built);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isEmbedded());
        EXPECT_EQ(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }
}
