#pragma once
// The design of the home dashboard. Stored by name; the order of the values is the order of the choices.

#include <QString>

#include <array>

enum class DashboardLayout { posh, kelmo, redesigned };

inline constexpr std::array<DashboardLayout, 3> allDashboardLayouts{
    DashboardLayout::posh, DashboardLayout::kelmo, DashboardLayout::redesigned};

QString nameOf(DashboardLayout layout);
// The value whose name equals the text exactly (case matters); any other text gives `redesigned`.
DashboardLayout dashboardLayoutFromName(const QString& name);
// How the appearance settings present the value (English).
QString titleOf(DashboardLayout layout);
QString subtitleOf(DashboardLayout layout);
