/*
 * Maps sync states to colours and glyphs, and leaves the drawing of glyphs to MaterialIcon and the
 * choice of theme to currentTheme().
 */
#include "core/services/sync/widgets/SyncDisplayStyle.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

AppTheme SyncDisplayStyle::theme()
{
    return currentTheme();
}

// The synced green is fixed; the other colours come from the theme passed in, so they change with
// it.
QColor SyncDisplayStyle::stateColor(SyncState state, const AppTheme& theme)
{
    switch (state) {
    case SyncState::synced: return syncedGreen();
    case SyncState::online:
    case SyncState::syncing: return theme.colorScheme().primary;
    case SyncState::offline: return theme.secondaryText();
    case SyncState::failed: return theme.colorScheme().error;
    }
    // Reached only by a value outside the enum, which then looks like online, as in stateSymbol().
    return theme.colorScheme().primary;
}

char16_t SyncDisplayStyle::stateSymbol(SyncState state)
{
    switch (state) {
    case SyncState::synced: return cloudDone;
    case SyncState::online: return cloud;
    case SyncState::offline: return cloudOff;
    case SyncState::failed: return errorOutline;
    // Zero means that there is no glyph to draw, so a caller must deal with syncing before it asks
    // for a pixmap.
    case SyncState::syncing: return 0;
    }
    return cloud;
}

QFont SyncDisplayStyle::symbolFont(int pixelSize)
{
    return MaterialIcon::font(pixelSize);
}

QPixmap SyncDisplayStyle::symbolPixmap(char16_t codePoint, const QColor& colour, int pixelSize)
{
    return MaterialIcon::pixmap(codePoint, colour, pixelSize);
}

QIcon SyncDisplayStyle::symbolIcon(char16_t codePoint, const QColor& colour, int pixelSize)
{
    return MaterialIcon::icon(codePoint, colour, pixelSize);
}
