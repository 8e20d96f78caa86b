#pragma once
// Which theme the application root shows.

#include <QString>

enum class ThemeMode { light, dark, system };

QString nameOf(ThemeMode mode);
// "light" and "dark" as such; anything else (other case included) means system.
ThemeMode themeModeFromName(const QString& name);
