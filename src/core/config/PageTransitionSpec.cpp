#include "core/config/PageTransitionSpec.h"

#include <QPointF>

namespace {

QEasingCurve cubicBezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

PageTransitionSpec PageTransitionSpec::of(AppPageTransition transition)
{
    PageTransitionSpec s;
    s.transition = transition;
    switch (transition) {
    case AppPageTransition::slide:
        // In from the right; the page underneath drifts a little left and dims, as desktop apps do.
        s.durationMs = 320;
        s.enterFromOffsetX = 1.0;
        s.animatesUnderneath = true;
        s.underneathToOffsetX = -0.28;
        s.underneathToOpacity = 0.6;
        s.forwardCurve = QEasingCurve(QEasingCurve::OutCubic);
        s.reverseCurve = QEasingCurve(QEasingCurve::InCubic);
        break;
    case AppPageTransition::fade:
        s.durationMs = defaultDurationMs;
        s.enterFromScale = 0.92;
        s.enterFromOpacity = 0.0;
        s.forwardCurve = cubicBezier(0.0, 0.0, 0.58, 1.0);  // ease-out
        s.reverseCurve = cubicBezier(0.42, 0.0, 1.0, 1.0);  // ease-in
        break;
    case AppPageTransition::scale:
        // Grows in with a fade while the page underneath grows slightly away.
        s.durationMs = defaultDurationMs;
        s.enterFromScale = 0.85;
        s.enterFromOpacity = 0.0;
        s.animatesUnderneath = true;
        s.underneathToScale = 1.05;
        s.forwardCurve = cubicBezier(0.4, 0.0, 0.2, 1.0); // fast out, slow in
        s.reverseCurve = cubicBezier(0.4, 0.0, 0.2, 1.0);
        s.allowSnapshots = true;
        break;
    case AppPageTransition::none:
        s.durationMs = 0;
        s.forwardCurve = QEasingCurve(QEasingCurve::Linear);
        s.reverseCurve = QEasingCurve(QEasingCurve::Linear);
        break;
    }
    return s;
}
