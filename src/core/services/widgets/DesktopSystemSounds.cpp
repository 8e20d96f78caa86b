/*
 * Rings the application's beep for both alerts and clicks.
 */
#include "core/services/widgets/DesktopSystemSounds.h"

#include <QApplication>

void DesktopSystemSounds::alert()
{
    QApplication::beep();
}

void DesktopSystemSounds::click()
{
    QApplication::beep();
}
