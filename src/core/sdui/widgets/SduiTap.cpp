/*
 * Guards a button while a coroutine started from it runs. run marks and disables the button, and
 * runThenRelease undoes both when the action ends or throws.
 */
#include "core/sdui/widgets/SduiTap.h"

#include "core/utils/Detached.h"

#include <QAbstractButton>
#include <QPointer>

namespace {

constexpr const char* runningProperty = "sduiTapRunning";

QCoro::Task<void> runThenRelease(SduiTap::Start start, QPointer<QAbstractButton> control, bool wasEnabled)
{
    // A failure must release the button too, then travels on to startDetached. The guard is null
    // if the button was destroyed meanwhile.
    try {
        co_await start();
    } catch (...) {
        if (control) {
            control->setProperty(runningProperty, false);
            control->setEnabled(wasEnabled);
        }
        throw;
    }
    if (control) {
        control->setProperty(runningProperty, false);
        control->setEnabled(wasEnabled);
    }
}

} // namespace

bool SduiTap::isRunning(const QAbstractButton* control)
{
    return control && control->property(runningProperty).toBool();
}

void SduiTap::run(QAbstractButton* control, Start start)
{
    if (!control || isRunning(control) || !start)
        return;
    // Read before disabling, so the release restores the earlier state.
    const bool wasEnabled = control->isEnabled();
    control->setProperty(runningProperty, true);
    control->setEnabled(false);
    QPointer<QAbstractButton> guard(control);
    startDetached(runThenRelease(std::move(start), guard, wasEnabled), "SduiTap.run");
}
