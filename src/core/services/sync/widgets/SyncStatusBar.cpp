/*
 * Connects the engine to a DesktopStatusBar. refresh() takes a new summary, copies it into the
 * strip's inputs together with the two click actions, and hands them over. It runs on the engine's
 * change signal, on the clock's tick and on a language change. The actions are kept by the strip
 * and called later, so they hold guarded pointers.
 */
#include "core/services/sync/widgets/SyncStatusBar.h"

#include "core/services/sync/SyncEngine.h"
#include "core/services/sync/SyncSummary.h"
#include "core/services/sync/widgets/DesktopStatusBar.h"
#include "core/services/sync/widgets/SyncStatusSheet.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"

#include <QEvent>
#include <QVBoxLayout>

SyncStatusBar::SyncStatusBar(QWidget* parent, SyncEngine* engine)
    : QWidget(parent), engine_(engine ? engine : SyncEngine::active())
{
    setObjectName(QStringLiteral("syncStatusBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new DesktopStatusBar(this);
    layout->addWidget(bar_);
    if (engine_)
        connect(engine_, &SyncEngine::changed, this, &SyncStatusBar::refresh);
    // The age of the last sync grows while the engine signals nothing, so a clock has to repeat
    // the refresh.
    clock_ = Ticker::create();
    connect(clock_.get(), &Ticker::tick, this, &SyncStatusBar::refresh);
    clock_->start(SyncSummary::refreshMs);
    refresh();
}

// Defined here, where Ticker is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
SyncStatusBar::~SyncStatusBar() = default;

// The strip outlives the pages: when the language changes under it, it says the same in the new one at once
// rather than at the clock's next tick.
void SyncStatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
}

void SyncStatusBar::refresh()
{
    // With no engine these defaults go to the strip as they are: online, nothing waiting, and no
    // sync action, which leaves the button disabled.
    DesktopStatusBar::Inputs inputs;
    QPointer<SyncEngine> engine = engine_;
    if (engine) {
        // The sheet reads the same summary: both tell the same outcome.
        const SyncSummary summary = SyncSummary::of(*engine);
        inputs.state = summary.state;
        inputs.pendingCount = summary.pendingCount;
        inputs.conflictCount = summary.conflictCount;
        inputs.lastSyncedAt = summary.lastSyncedAt;
        inputs.now = summary.now;
        inputs.lastError = summary.lastError;
        inputs.attention = summary.attentionText();
        if (!engine->isSyncing()) {
            // Holds its own guarded copy of the pointer, so a click after the engine is destroyed
            // does nothing.
            inputs.onSyncNow = [engine] {
                if (engine)
                    startDetached(engine->syncNow(), "SyncEngine.syncNow");
            };
        }
    }
    QPointer<SyncStatusBar> self(this);
    // Reads engine_ at the tap, through the guarded strip, and not the engine seen at this
    // refresh. It is set even without an engine, so the strip still answers a tap.
    inputs.onTap = [self] {
        if (self)
            showSyncStatusSheet(self, self->engine_);
    };
    bar_->setInputs(std::move(inputs));
}
