#pragma once
// The fixed status colours (info, warning, danger, success) of one brightness, for dashboards, badges
// and banners.

#include "core/config/Brightness.h"

#include <QColor>

struct StatusPalette {
    QColor infoAccent;
    QColor onInfoContainer;
    QColor infoContainer;
    QColor warningAccent;
    QColor onWarningContainer;
    QColor warningContainer;
    QColor dangerAccent;
    QColor successAccent;
    QColor onSuccessContainer;
    QColor successContainer;

    static StatusPalette of(Brightness brightness);
};
