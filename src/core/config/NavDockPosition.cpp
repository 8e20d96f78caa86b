/*
 * Converts a dock position to its stored name, that name back to a position, and a position to its
 * label key. The way back searches with nameOf, so the spelling is kept in one place.
 */
#include "core/config/NavDockPosition.h"

QString nameOf(NavDockPosition position)
{
    switch (position) {
    case NavDockPosition::left: return QStringLiteral("left");
    case NavDockPosition::top: return QStringLiteral("top");
    case NavDockPosition::right: return QStringLiteral("right");
    case NavDockPosition::bottom: return QStringLiteral("bottom");
    }
    return QStringLiteral("left");
}

NavDockPosition navDockPositionFromName(const QString& name)
{
    // Only values listed in allNavDockPositions can be found; an enumerator left out of that array
    // would be stored by name but read back as left.
    for (NavDockPosition p : allNavDockPositions) {
        if (nameOf(p) == name)
            return p;
    }
    return NavDockPosition::left;
}

QString labelKeyOf(NavDockPosition position)
{
    switch (position) {
    case NavDockPosition::left: return QStringLiteral("navDockLeft");
    case NavDockPosition::top: return QStringLiteral("navDockTop");
    case NavDockPosition::right: return QStringLiteral("navDockRight");
    case NavDockPosition::bottom: return QStringLiteral("navDockBottom");
    }
    return QStringLiteral("navDockLeft");
}
