#pragma once
#include <QCoroTask>
#include <QSize>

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
};
