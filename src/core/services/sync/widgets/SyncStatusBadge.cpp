/*
 * Shows one engine's running state and unsynced count on a tool button. refresh() reads the engine
 * again at each change signal, then placeChildren() positions the spinner and the count by hand,
 * as no layout holds them. With no engine the badge shows the idle symbol and no count.
 */
#include "core/services/sync/widgets/SyncStatusBadge.h"

#include "core/services/sync/SyncEngine.h"
#include "core/services/sync/widgets/SyncDisplayStyle.h"
#include "core/services/sync/widgets/SyncSpinner.h"
#include "core/services/sync/widgets/SyncStatusSheet.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>

namespace {
constexpr int kIconPx = 24;
}

// engine_ is a QPointer: it turns null when the engine is destroyed, which is why refresh() tests
// it each time.
SyncStatusBadge::SyncStatusBadge(QWidget* parent, SyncEngine* engine)
    : QToolButton(parent), engine_(engine ? engine : SyncEngine::active())
{
    setObjectName(QStringLiteral("syncStatusBadge"));
    setAutoRaise(true);
    setIconSize(QSize(kIconPx, kIconPx));
    setFixedSize(sizeHint());

    spinner_ = new SyncSpinner(18, this);
    spinner_->setObjectName(QStringLiteral("syncBadgeSpinner"));
    // The spinner and the count lie on top of the button; without this they would receive the
    // clicks meant for it.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    count_ = new PlainLabel(this);
    count_->setObjectName(QStringLiteral("syncBadgeCount"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = count_->font();
    font.setPixelSize(10);
    font.setBold(true);
    count_->setFont(font);

    connect(this, &QToolButton::clicked, this, [this] { showSyncStatusSheet(this, engine_); });
    if (engine_)
        connect(engine_, &SyncEngine::changed, this, &SyncStatusBadge::refresh);
    // Sets the first look, since the signal only tells of later changes.
    refresh();
}

void SyncStatusBadge::refresh()
{
    const AppTheme theme = SyncDisplayStyle::theme();
    const ColorScheme& scheme = theme.colorScheme();
    setToolTip(plainToolTip(AppLocalizations::current().syncStatusTitle()));

    const bool syncing = engine_ && engine_->isSyncing();
    spinner_->setColor(scheme.primary);
    spinner_->setVisible(syncing);
    // The icon is emptied during a run, or the ring would turn on top of the symbol.
    setIcon(syncing ? QIcon() : SyncDisplayStyle::symbolIcon(SyncDisplayStyle::sync, theme.strongText(), kIconPx));

    const int pending = engine_ ? engine_->unsyncedCount() : 0;
    count_->setVisible(pending > 0);
    if (pending > 0) {
        count_->setText(QString::number(pending));
        count_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 0 4px;")
                                  .arg(SyncDisplayStyle::css(scheme.error), SyncDisplayStyle::css(scheme.onError)));
    }
    // Comes after the new text, because the count's width depends on its digits.
    placeChildren();
}

void SyncStatusBadge::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    placeChildren();
}

void SyncStatusBadge::placeChildren()
{
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    count_->adjustSize();
    // At least as wide as it is high, so with the 8 px radius a single digit sits in a circle. The
    // right edge stays 2 px from the button's edge and longer numbers grow to the left: a width of
    // 22 in a 40 px button starts at x = 16.
    const int w = qMax(16, count_->sizeHint().width());
    count_->setGeometry(width() - w - 2, 2, w, 16);
    // The count overlaps the centred ring's corner and has to stay above it.
    count_->raise();
}
