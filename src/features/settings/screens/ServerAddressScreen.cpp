#include "features/settings/screens/ServerAddressScreen.h"

#include "core/providers/AppProviders.h"
#include "core/storage/AppPreferences.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "features/settings/ServerAddressEntry.h"

namespace {
// One wrapper per store in a run: two QSettings objects on one file do not see each other's writes at once.
std::unique_ptr<AppPreferences> ownUnlessShared()
{
    const AppProviders* providers = AppProviders::current();
    return providers && providers->preferences() ? nullptr : std::make_unique<AppPreferences>();
}
} // namespace

ServerAddressScreen::ServerAddressScreen(QWidget* parent) : ServerAddressScreen(ownUnlessShared(), parent) {}

ServerAddressScreen::ServerAddressScreen(std::unique_ptr<AppPreferences> own, QWidget* parent)
    : ServerAddressPage(own ? *own : *AppProviders::current()->preferences(), parent), own_(std::move(own))
{
    setObjectName(QStringLiteral("serverAddressScreen"));
    start();
}

ServerAddressScreen::ServerAddressScreen(AppPreferences& preferences, QWidget* parent)
    : ServerAddressPage(preferences, parent)
{
    setObjectName(QStringLiteral("serverAddressScreen"));
    start();
}

ServerAddressScreen::~ServerAddressScreen() = default;

QCoro::Task<QString> ServerAddressScreen::loadInitial()
{
    // The raw texts: the first-run page shows what was typed last, not the normalised setting.
    AppPreferences& prefs = preferences();
    if (auto custom = prefs.readText(QString::fromLatin1(ServerAddressEntry::customServerUrlKey)))
        co_return *custom;
    if (auto stored = prefs.readText(QString::fromLatin1(AppPreferences::baseUrlKey)))
        co_return *stored;
    co_return AppPreferences::platformServerAddress();
}

void ServerAddressScreen::leave()
{
    AppNavigator* nav = AppNavigator::of(this);
    if (!nav || nav->top() != this)
        return;
    if (nav->canPop())
        nav->pop(true);
    else
        nav->replace(AppRouter::onGenerateRoute(RouteSettings{QString::fromLatin1(nextRoute), {}}));
}
