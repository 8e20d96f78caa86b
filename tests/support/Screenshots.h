#pragma once
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// Pictures of screens are for people to look at, not for the suite to compare: rendering every screen at both
// sizes in both themes costs minutes under the sanitizer, so it runs only when a directory is named in
// MERKA_SCREENSHOT_DIR (for example `MERKA_SCREENSHOT_DIR=/tmp/shots ctest -R Screenshot`).
namespace screenshots {

inline QString directory()
{
    return qEnvironmentVariable("MERKA_SCREENSHOT_DIR");
}

// Saves the widget's picture as <name>.png in the named directory.
inline void save(QWidget* widget, const QString& name)
{
    const QString dir = directory();
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Saves the window's picture with its open dialogs and sheets (windows of their own) drawn where they stand.
inline void saveWithDialogs(QWidget* window, const QString& name)
{
    const QString dir = directory();
    if (dir.isEmpty() || !window)
        return;
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible() || dialog->parentWidget() == nullptr || dialog->parentWidget()->window() != window)
            continue;
        painter.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
    }
    painter.end();
    QDir().mkpath(dir);
    picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace screenshots

// Put first in a test that exists only to produce pictures.
#define MERKA_SCREENSHOTS_ONLY()                                                                                  \
    do {                                                                                                          \
        if (screenshots::directory().isEmpty())                                                                  \
            GTEST_SKIP() << "set MERKA_SCREENSHOT_DIR to render the screenshots";                                 \
    } while (false)
