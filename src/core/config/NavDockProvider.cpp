/*
 * Holds three display choices in memory and keeps them in step with the preferences. Loading
 * overlays the stored names and signals once at the end, while each setter changes its field,
 * signals, and leaves the write running on its own.
 */
#include "core/config/NavDockProvider.h"

#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"

#include <QPointer>

NavDockProvider::NavDockProvider(AppPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences)
{
}

QCoro::Task<void> NavDockProvider::load()
{
    // The provider may be destroyed while a read is suspended, so self is checked after every
    // co_await before a member is touched.
    QPointer<NavDockProvider> self(this);
    AppPreferences& prefs = preferences_;
    const auto position = co_await prefs.readNavDockPosition();
    if (!self)
        co_return;
    if (position)
        position_ = navDockPositionFromName(*position);
    const auto transition = co_await prefs.readPageTransition();
    if (!self)
        co_return;
    if (transition)
        transition_ = pageTransitionFromName(*transition);
    const auto layout = co_await prefs.readDashboardLayout();
    if (!self)
        co_return;
    if (layout)
        dashboardLayout_ = dashboardLayoutFromName(*layout);
    // Sent even when nothing was stored, so listeners can also take it as the end of loading.
    Q_EMIT changed();
}

void NavDockProvider::setPosition(NavDockPosition value)
{
    if (value == position_)
        return;
    position_ = value;
    Q_EMIT changed();
    // The setter returns without waiting for the write, so listeners have already seen the new
    // value whatever becomes of it.
    startDetached(preferences_.saveNavDockPosition(nameOf(value)), "NavDockProvider.setPosition");
}

void NavDockProvider::setTransition(AppPageTransition value)
{
    if (value == transition_)
        return;
    transition_ = value;
    Q_EMIT changed();
    startDetached(preferences_.savePageTransition(nameOf(value)), "NavDockProvider.setTransition");
}

void NavDockProvider::setDashboardLayout(DashboardLayout value)
{
    if (value == dashboardLayout_)
        return;
    dashboardLayout_ = value;
    Q_EMIT changed();
    startDetached(preferences_.saveDashboardLayout(nameOf(value)), "NavDockProvider.setDashboardLayout");
}
