/*
 * Maps each dashboard layout to its stored name and to its English title and subtitle, and a
 * stored name back to the layout.
 */
#include "core/config/DashboardLayout.h"

QString nameOf(DashboardLayout layout)
{
    // These names are what a saved choice is matched against, so changing one turns saved choices
    // of it into `redesigned`.
    switch (layout) {
    case DashboardLayout::posh: return QStringLiteral("posh");
    case DashboardLayout::kelmo: return QStringLiteral("kelmo");
    case DashboardLayout::redesigned: return QStringLiteral("redesigned");
    }
    return QStringLiteral("redesigned");
}

DashboardLayout dashboardLayoutFromName(const QString& name)
{
    // Searches through nameOf, so the two directions cannot drift apart. A new layout must also
    // join allDashboardLayouts, or its name reads back as `redesigned`.
    for (DashboardLayout l : allDashboardLayouts) {
        if (nameOf(l) == name)
            return l;
    }
    return DashboardLayout::redesigned;
}

QString titleOf(DashboardLayout layout)
{
    switch (layout) {
    case DashboardLayout::posh: return QStringLiteral("Cards (light)");
    case DashboardLayout::kelmo: return QStringLiteral("Analytics board (dark)");
    case DashboardLayout::redesigned: return QStringLiteral("Ostrel Retail (dark)");
    }
    return {};
}

QString subtitleOf(DashboardLayout layout)
{
    switch (layout) {
    case DashboardLayout::posh: return QStringLiteral("Balance, statistics, activity, tags & transactions");
    case DashboardLayout::kelmo:
        return QStringLiteral("Glossy dark board \u2014 order statistics, overview lines & tracking");
    case DashboardLayout::redesigned:
        return QStringLiteral("Metric cards with sparklines, sales overview area chart & receivables split");
    }
    return {};
}
