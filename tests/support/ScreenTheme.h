#pragma once
// Light or dark for screen pictures: the theme holder (read by the shared sheets and title bars) and the
// application's palette and style sheet (read by everything else), as the running root applies them.

#include "core/config/AppTheme.h"
#include "core/config/ThemeProvider.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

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

// Pictures of `window` light and dark at the two window sizes of a till, as "<name>_<light|dark>_<w>x<h>" (with
// the open sheets drawn in when `withDialogs`); nothing without a screenshot directory. The window is left
// light, at the size it had.
inline void saveInBothThemes(ThemeProvider* theme, QWidget* window, const QString& name, bool withDialogs = false)
{
    if (screenshots::directory().isEmpty())
        return;
    const QSize before = window->size();
    for (const bool dark : {false, true}) {
        applyScreenTheme(theme, dark);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            QTest::qWait(50);
            const QString file = QStringLiteral("%1_%2_%3x%4")
                                     .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width())
                                     .arg(size.height());
            if (withDialogs)
                screenshots::saveWithDialogs(window, file);
            else
                screenshots::save(window, file);
        }
    }
    applyScreenTheme(theme, false);
    window->resize(before);
    QApplication::processEvents();
}
