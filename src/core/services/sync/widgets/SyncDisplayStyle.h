#pragma once
#include "core/config/AppTheme.h"
#include "core/services/sync/SyncState.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The colours and symbols the sync badge, bar and sheet share. Symbols are glyphs of the Material Icons
// font, drawn by code point.
class SyncDisplayStyle {
public:
    static constexpr char16_t cloudDone = 0xe2bf;
    static constexpr char16_t cloud = 0xe2bd;
    static constexpr char16_t cloudOff = 0xe2c1;
    static constexpr char16_t errorOutline = 0xe001;
    static constexpr char16_t sync = 0xe627;
    static constexpr char16_t syncProblem = 0xe629;
    static constexpr char16_t restoreFromTrash = 0xe938;
    static constexpr char16_t replay = 0xe042;
    static constexpr char16_t pending = 0xe8b5;  // a clock face
    static constexpr char16_t conflict = 0xe002; // a warning triangle

    static QColor syncedGreen() { return QColor(0x43, 0xA0, 0x47); }
    static QColor sheetErrorRed() { return QColor(0xD3, 0x2F, 0x2F); }

    // The theme of the run (the registered theme holder's, light unless it is set to dark), or the default
    // light theme when none is registered.
    static AppTheme theme();

    static QColor stateColor(SyncState state, const AppTheme& theme);
    // The state's symbol; none for syncing, which shows a progress ring instead.
    static char16_t stateSymbol(SyncState state);

    static QFont symbolFont(int pixelSize);
    static QString symbolText(char16_t codePoint) { return QString(QChar(codePoint)); }
    static QPixmap symbolPixmap(char16_t codePoint, const QColor& colour, int pixelSize);
    static QIcon symbolIcon(char16_t codePoint, const QColor& colour, int pixelSize);
    // "#rrggbb" for style sheets.
    static QString css(const QColor& colour) { return colour.name(QColor::HexRgb); }
};
