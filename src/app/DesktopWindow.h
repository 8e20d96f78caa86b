#pragma once
#include <QCoroTask>
#include <QRect>
#include <QSize>

#include <optional>

class AppPreferences;
class QWidget;

// Prepares the one main window at start-up: minimum size, title, the bounds of the last run (or a centred
// first size), shown and focused; then keeps its bounds in the preferences while the user moves and
// resizes it.
class DesktopWindow {
public:
    static constexpr QSize minimumSize{1024, 720};
    static constexpr QSize firstSize{1280, 800};

    // Never fails: a failure is logged and start-up goes on with the window as far as it got.
    static QCoro::Task<void> initialize(QWidget& window, AppPreferences& preferences);

    // Shows the window in front of the others, restored when it was minimised (another start asked for it).
    // Nothing while there is no window yet.
    static void bringForward(QWidget* window);

    // Saved bounds moved and shrunk as little as needed to lie inside `available` (the screen's area for
    // windows), never below `minimum`; a screen smaller than the minimum gets the window at its top left.
    static QRect fitOnScreen(const QRect& saved, const QRect& available, QSize minimum = minimumSize);
    // The area the window may cover on the screen under the centre of `bounds`, else on the primary screen.
    static QRect availableAreaFor(const QRect& bounds);
    // Tests stand in for a screen of another size (none: the real screens again).
    static void setAvailableAreaOverride(std::optional<QRect> area);
};
