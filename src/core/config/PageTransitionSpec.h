#pragma once
// The motion of one page transition choice, free of any widget: the page host animates the entering page
// from these start values to rest, and the page underneath from rest to the "underneath" values.

#include "core/config/AppPageTransition.h"

#include <QEasingCurve>

struct PageTransitionSpec {
    AppPageTransition transition = AppPageTransition::slide;
    int durationMs = 0;
    // Entering page at the start: horizontal offset as a fraction of its width, scale and opacity.
    double enterFromOffsetX = 0.0;
    double enterFromScale = 1.0;
    double enterFromOpacity = 1.0;
    // Page underneath at the end (rest values when it is not animated).
    bool animatesUnderneath = false;
    double underneathToOffsetX = 0.0;
    double underneathToScale = 1.0;
    double underneathToOpacity = 1.0;
    // Going forward, and going back (the reverse of the same motion).
    QEasingCurve forwardCurve;
    QEasingCurve reverseCurve;
    // Snapshots of both pages may stand in for them while they move.
    bool allowSnapshots = false;

    static PageTransitionSpec of(AppPageTransition transition);
    // The platform's usual page transition length, for the choices that have no length of their own.
    static constexpr int defaultDurationMs = 300;
};
