#pragma once
// Light or dark for screen pictures: the theme holder (read by the shared sheets and title bars) and the
// application's palette and style sheet (read by everything else), as the running root applies them.

#include "core/config/AppTheme.h"
#include "core/config/ThemeProvider.h"

#include <QApplication>
#include <QPalette>

inline void applyScreenTheme(ThemeProvider* theme, bool dark)
{
    const QColor primary(QRgb(0xFF7CC518));
    const AppTheme t = dark ? AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                            : AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
    ThemeProvider::setCurrent(theme);
    theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    qApp->setPalette(t.palette());
    qApp->setStyleSheet(t.styleSheet());
}

// Back to the plain application look the other tests expect.
inline void resetScreenTheme()
{
    ThemeProvider::setCurrent(nullptr);
    qApp->setStyleSheet(QString());
    qApp->setPalette(QPalette());
}
