#pragma once
// The per-device display choices: where the navigation is docked, how pages move, and which home
// dashboard design is shown. Each change is made in memory and announced before it is stored.

#include "core/config/AppPageTransition.h"
#include "core/config/DashboardLayout.h"
#include "core/config/NavDockPosition.h"

#include <QCoroTask>
#include <QObject>

class AppPreferences;

class NavDockProvider : public QObject {
    Q_OBJECT
public:
    explicit NavDockProvider(AppPreferences& preferences, QObject* parent = nullptr);

    NavDockPosition position() const { return position_; }
    AppPageTransition transition() const { return transition_; }
    DashboardLayout dashboardLayout() const { return dashboardLayout_; }

    // Reads position, transition and layout in that order; a missing key leaves its value. Notifies once.
    QCoro::Task<void> load();

    // An equal value does nothing; otherwise set, notify, store.
    void setPosition(NavDockPosition value);
    void setTransition(AppPageTransition value);
    void setDashboardLayout(DashboardLayout value);

Q_SIGNALS:
    void changed();

private:
    AppPreferences& preferences_;
    NavDockPosition position_ = NavDockPosition::left;
    AppPageTransition transition_ = AppPageTransition::slide;
    DashboardLayout dashboardLayout_ = DashboardLayout::redesigned;
};
