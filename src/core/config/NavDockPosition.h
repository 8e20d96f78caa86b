#pragma once
// Where the main navigation is docked. Stored by name; the order of the values is the order of the choices.

#include <QString>

#include <array>

enum class NavDockPosition { left, top, right, bottom };

inline constexpr std::array<NavDockPosition, 4> allNavDockPositions{
    NavDockPosition::left, NavDockPosition::top, NavDockPosition::right, NavDockPosition::bottom};

QString nameOf(NavDockPosition position);
// The value whose name equals the text exactly (case matters); any other text gives `left`.
NavDockPosition navDockPositionFromName(const QString& name);
// The key of the interface text naming the position ("navDockLeft", ...).
QString labelKeyOf(NavDockPosition position);
