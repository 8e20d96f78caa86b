/*
 * Starts the shared address page from the stored base URL and closes it through the navigator.
 */
#include "features/settings/screens/ServerSettingsScreen.h"

#include "core/storage/AppPreferences.h"
#include "core/widgets/AppNavigator.h"

ServerSettingsScreen::ServerSettingsScreen(AppPreferences& preferences, QWidget* parent)
    : ServerAddressPage(preferences, parent)
{
    setObjectName(QStringLiteral("serverSettingsScreen"));
    start();
}

QCoro::Task<QString> ServerSettingsScreen::loadInitial()
{
    co_return co_await preferences().readBaseUrl();
}

void ServerSettingsScreen::leave()
{
    // Pops only while this page is on top, so a page above it is not closed instead.
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop() && nav->top() == this)
        nav->pop(true);
}
