#pragma once
// Runs the action of a tapped server-driven control. While the action runs the control is disabled and a
// second tap does nothing, so a slow submission is never sent twice.

#include <QCoroTask>

#include <functional>

class QAbstractButton;

class SduiTap {
public:
    using Start = std::function<QCoro::Task<void>()>;

    // Starts the action unless one of this control is still running. The control is enabled again when
    // the action is over (if it still exists).
    static void run(QAbstractButton* control, Start start);
    static bool isRunning(const QAbstractButton* control);
};
