/*
 * Builds the sheet that shows the state of one sync engine and keeps it current. The constructor
 * lays out the widgets once; refresh then rewrites texts, colours and visibility from a new
 * SyncSummary, on the engine's changed signal and on the clock's ticks, and has fillConflicts
 * rebuild the conflict rows. The buttons only start engine work and leave showing its effect to
 * refresh. placeIn and fillConflicts share conflictRoom_: placement lowers it in a small window
 * and later rebuilds keep to it. Content has to be filled in before placeIn measures the sheet,
 * which the constructor's own refresh sees to.
 */
#include "core/services/sync/widgets/SyncStatusSheet.h"

#include "core/json/Json.h"
#include "core/services/sync/SyncEngine.h"
#include "core/services/sync/SyncSummary.h"
#include "core/services/sync/SyncTimeText.h"
#include "core/services/sync/widgets/SyncDisplayStyle.h"
#include "core/services/sync/widgets/SyncSpinner.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRadius = 28;
constexpr int kMaxWidth = 680;
// The floor placeIn keeps for the conflict list, in pixels, however much height the sheet has to
// give up.
constexpr int kLeastConflictRoom = 48;

// The value of a conflict's "reason" that selects the undone-delete wording and symbol in
// fillConflicts; any other reason, or none, is shown as an overwritten edit.
const QString kDeletedKept = QStringLiteral("deleted_offline_kept_on_server");

QLabel* label(QWidget* parent, const char* name, int pixelSize, bool bold = false)
{
    auto* l = new PlainLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    return l;
}

// The id is looked at only when the row has no "label" key at all. A label whose text comes out
// empty therefore falls back to the entity name, not to the id.
QString conflictTitle(const json::Object& row, const QString& entity)
{
    QString title;
    if (const json::Value* v = json::find(row, "label"))
        title = json::textForm(*v);
    else if (const json::Value* id = json::find(row, "id"))
        title = json::textForm(*id);
    return title.isEmpty() ? entity : title;
}

} // namespace

// Without an engine argument the sheet follows SyncEngine::active(). engine_ is a QPointer that
// turns null when the engine is destroyed, so the click handlers, refresh and fillConflicts each
// test it before use.
SyncStatusSheet::SyncStatusSheet(QWidget* parent, SyncEngine* engine)
    : BottomSheet(parent, kRadius), engine_(engine ? engine : SyncEngine::active())
{
    setObjectName(QStringLiteral("syncStatusSheet"));

    const AppTheme theme = SyncDisplayStyle::theme();
    const ColorScheme& scheme = theme.colorScheme();
    // Sets the default text colour for the labels below the sheet. A label with a style sheet of
    // its own overrides it, and clearing that style sheet brings this colour back, which refresh
    // relies on for pending_.
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(SyncDisplayStyle::css(theme.bodyText())));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    auto* headingSymbol = new PlainLabel(this);
    headingSymbol->setPixmap(SyncDisplayStyle::symbolPixmap(SyncDisplayStyle::sync, scheme.primary, 24));
    auto* title = label(this, "syncSheetTitle", 18, true);
    title->setText(AppLocalizations::current().syncStatusTitle());
    title->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(theme.strongText())));
    heading->addWidget(headingSymbol);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    pending_ = label(this, "syncSheetPending", 14);
    history_ = label(this, "syncSheetHistory", 13);
    history_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(theme.secondaryText())));
    error_ = label(this, "syncSheetError", 12);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(SyncDisplayStyle::sheetErrorRed())));
    rejected_ = label(this, "syncSheetRejected", 12);
    rejected_->setWordWrap(true);
    rejected_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(scheme.error)));
    column->addWidget(pending_);
    column->addWidget(history_);
    column->addWidget(error_);
    column->addWidget(rejected_);
    damaged_ = label(this, "syncSheetDamagedFiles", 12);
    damaged_->setWordWrap(true);
    // Lets the user select the listed file names with the mouse, for copying.
    damaged_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    damaged_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(scheme.error)));
    column->addWidget(damaged_);

    conflictsSection_ = new QWidget(this);
    conflictsSection_->setObjectName(QStringLiteral("syncSheetConflicts"));
    auto* conflicts = new QVBoxLayout(conflictsSection_);
    conflicts->setContentsMargins(0, 8, 0, 0);
    conflicts->setSpacing(6);
    auto* conflictsHead = new QHBoxLayout;
    conflictsHeading_ = label(conflictsSection_, "syncSheetConflictsHeading", 14, true);
    const AppLocalizations texts = AppLocalizations::current();
    auto* clear = new QPushButton(texts.clear(), conflictsSection_);
    clear->setObjectName(QStringLiteral("syncSheetClearConflicts"));
    clear->setFlat(true);
    clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; font-weight: 600; }")
                             .arg(SyncDisplayStyle::css(scheme.primary)));
    // The click does not wait for the work to finish; the rows change when the engine reports a
    // change or the clock next ticks.
    connect(clear, &QPushButton::clicked, this, [this] {
        if (engine_)
            startDetached(engine_->clearConflicts(), "SyncEngine.clearConflicts");
    });
    conflictsHead->addWidget(conflictsHeading_, 1);
    conflictsHead->addWidget(clear);
    conflicts->addLayout(conflictsHead);
    auto* explanation = label(conflictsSection_, "syncSheetConflictsNote", 12);
    explanation->setWordWrap(true);
    explanation->setText(texts.syncConflictsNote());
    explanation->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(theme.secondaryText())));
    conflicts->addWidget(explanation);
    conflictScroll_ = new FittingScrollArea(conflictsSection_);
    conflictScroll_->setObjectName(QStringLiteral("syncSheetConflictScroll"));
    conflictScroll_->setWidgetResizable(true);
    conflictScroll_->setFrameShape(QFrame::NoFrame);
    conflictScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    conflictScroll_->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands it to the scroll area, which owns it
    // from then on.
    conflictList_ = new QWidget;
    conflictList_->setObjectName(QStringLiteral("syncSheetConflictList"));
    conflictRows_ = new QVBoxLayout(conflictList_);
    conflictRows_->setContentsMargins(0, 0, 0, 0);
    conflictRows_->setSpacing(4);
    conflictScroll_->setWidget(conflictList_);
    conflictList_->setAutoFillBackground(false); // setWidget turned it on; the sheet's surface shows through
    conflicts->addWidget(conflictScroll_, 1);
    // The section takes the column's spare height, so the labels above and the buttons below keep
    // their natural size.
    column->addWidget(conflictsSection_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    syncNow_ = new QPushButton(this);
    syncNow_->setObjectName(QStringLiteral("syncSheetSyncNow"));
    syncNow_->setMinimumHeight(40);
    syncNow_->setIconSize(QSize(18, 18));
    connect(syncNow_, &QPushButton::clicked, this, [this] {
        if (engine_)
            startDetached(engine_->syncNow(), "SyncEngine.syncNow");
    });
    retryFailed_ = new QPushButton(texts.retryFailed(), this);
    retryFailed_->setObjectName(QStringLiteral("syncSheetRetryFailed"));
    retryFailed_->setMinimumHeight(40);
    retryFailed_->setIconSize(QSize(18, 18));
    retryFailed_->setIcon(SyncDisplayStyle::symbolIcon(SyncDisplayStyle::replay, scheme.primary, 18));
    retryFailed_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; border-radius: 20px; "
                       "padding: 0 16px; font-weight: 600; }")
            .arg(SyncDisplayStyle::css(scheme.primary), SyncDisplayStyle::css(scheme.outline)));
    connect(retryFailed_, &QPushButton::clicked, this, [this] {
        if (engine_)
            startDetached(engine_->retryFailed(), "SyncEngine.retryFailed");
    });
    buttons->addWidget(syncNow_, 1);
    buttons->addWidget(retryFailed_);
    column->addLayout(buttons);

    // Each tick turns the ring by 8 degrees, so 45 ticks of 16 ms make one turn in about 0.72
    // seconds. The modulo brings 352 + 8 back to 0. refresh starts and stops this timer with the
    // engine's syncing state.
    ringTimer_.setInterval(16);
    connect(&ringTimer_, &QTimer::timeout, this, [this] {
        ringAngle_ = (ringAngle_ + 8) % 360;
        syncNow_->setIcon(SyncSpinner::ringPixmap(18, SyncDisplayStyle::theme().secondaryText(), ringAngle_));
    });

    // The sheet is the receiver, so Qt drops the connection when either the sheet or the engine is
    // destroyed.
    if (engine_)
        connect(engine_, &SyncEngine::changed, this, &SyncStatusSheet::refresh);
    clock_ = Ticker::create();
    connect(clock_.get(), &Ticker::tick, this, &SyncStatusSheet::refresh);
    clock_->start(SyncSummary::refreshMs);
    // Fills the sheet before anyone measures or shows it; until this call the labels are empty and
    // no section has been hidden.
    refresh();
}

// Defined here, where Ticker is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
SyncStatusSheet::~SyncStatusSheet() = default;

// Safe to call at any moment and any number of times, as it derives everything shown from the
// engine's current state. With no engine it shows a default summary, disables the sync button and
// hides the retry button. Theme and texts are read anew on each call.
void SyncStatusSheet::refresh()
{
    const AppTheme theme = SyncDisplayStyle::theme();
    const ColorScheme& scheme = theme.colorScheme();
    const AppLocalizations texts = AppLocalizations::current();
    SyncEngine* engine = engine_;

    // The bar reads the same summary: both tell the same outcome.
    const SyncSummary summary = engine ? SyncSummary::of(*engine) : SyncSummary{};
    pending_->setText(summary.outcomeLine(texts));
    // The empty style sheet removes the error colour and weight left by an earlier refresh, once
    // the outcome is no longer a problem.
    pending_->setStyleSheet(summary.outcomeIsProblem()
                                ? QStringLiteral("color: %1; font-weight: 600;").arg(SyncDisplayStyle::css(scheme.error))
                                : QString());
    const std::optional<QDateTime>& last = summary.lastSyncedAt;
    // No recorded sync time gives the "never run" text; otherwise the age is counted from the
    // summary's own now.
    history_->setText(last ? texts.lastSyncedAt(SyncTimeText::relative(*last, summary.now)) : texts.syncNeverRun());
    const std::optional<QString>& error = summary.lastError;
    error_->setVisible(error.has_value());
    error_->setText(error.value_or(QString()));
    // Refused items wait for the user, not for a run: say how many, and why the first one was refused.
    const int rejected = summary.rejectedCount;
    rejected_->setVisible(rejected > 0);
    // With nothing rejected the label is hidden and its old text stays in it unseen. With 3
    // rejected items and a first reason of "Unknown product", the text is the message for 3, then
    // ": Unknown product"; an empty reason adds no colon.
    if (rejected > 0) {
        QString text = texts.syncRejectedNotSentAgain(rejected);
        if (const std::optional<QString>& first = summary.firstRejection; first && !first->isEmpty())
            text += QStringLiteral(": ") + *first;
        rejected_->setText(text);
    }

    // Stays for as long as the kept files do: what they hold may be sales nobody has sent.
    const QStringList& damaged = summary.keptDamagedFiles;
    damaged_->setVisible(!damaged.isEmpty());
    if (!damaged.isEmpty()) {
        damaged_->setText(texts.syncDamagedFilesNote() + u'\n' + damaged.join(u'\n'));
    }

    const int conflictCount = summary.conflictCount;
    conflictsSection_->setVisible(conflictCount > 0);
    conflictsHeading_->setText(texts.syncConflictsHeading(conflictCount));
    // Runs even when the section is hidden, so rows of conflicts that are gone do not linger in
    // it.
    fillConflicts();

    const bool syncing = engine && engine->isSyncing();
    // Disabled during a run, so a click cannot ask for a second one from here, and disabled when
    // there is no engine to ask.
    syncNow_->setEnabled(engine && !syncing);
    syncNow_->setText(syncing ? texts.syncing() : texts.syncNow());
    if (syncing) {
        // Starting an active QTimer restarts its interval, so a refresh in the middle of a run
        // leaves the running timer alone.
        if (!ringTimer_.isActive())
            ringTimer_.start();
        // Draws the ring at its present angle at once instead of leaving the old icon until the
        // first tick.
        syncNow_->setIcon(SyncSpinner::ringPixmap(18, theme.secondaryText(), ringAngle_));
    } else {
        // The timer has to stop before the plain symbol is set for good, since every tick replaces
        // the button's icon with the ring.
        ringTimer_.stop();
        syncNow_->setIcon(SyncDisplayStyle::symbolIcon(SyncDisplayStyle::sync, scheme.onPrimary, 18));
    }
    syncNow_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 20px; padding: 0 16px; "
                       "font-weight: 600; } QPushButton:disabled { color: %3; background: %4; }")
            .arg(SyncDisplayStyle::css(scheme.onPrimary), SyncDisplayStyle::css(scheme.primary),
                 SyncDisplayStyle::css(theme.secondaryText()), SyncDisplayStyle::css(scheme.surfaceVariant)));
    // Offered only when a retry could start now: an engine that is online and idle, and either a
    // failed last run or at least one rejected item.
    retryFailed_->setVisible(engine && !syncing && engine->isOnline() && (summary.lastRunFailed || rejected > 0));
}

// Rebuilds the rows from nothing rather than comparing old with new. The old ones leave the layout
// first, so a repeated call does not add duplicates.
void SyncStatusSheet::fillConflicts()
{
    // takeAt gives up ownership of the layout item, so the item is deleted here, while its widget
    // goes by deleteLater when control is back in the event loop. The trailing stretch has no
    // widget and only its item is deleted. takeAt returns null once the layout is empty, which
    // ends the loop.
    while (QLayoutItem* item = conflictRows_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Checked after the clearing, so a sheet whose engine is gone ends up with no rows.
    if (!engine_)
        return;
    const AppTheme theme = SyncDisplayStyle::theme();
    const AppLocalizations words = AppLocalizations::current();
    for (const json::Value& value : engine_->conflicts()) {
        const json::Object* row = value.if_object();
        // An entry that is not a JSON object has no fields to show and gets no row.
        if (!row)
            continue;
        const json::Value* entityValue = json::find(*row, "entity");
        // A conflict without an entity gets the general word for a record, which then serves in
        // both the title and the subtitle.
        const QString entity = entityValue ? json::textForm(*entityValue) : words.syncConflictRecord();
        const bool keptOnServer = json::readString(*row, "reason") == kDeletedKept;

        auto* entry = new QWidget(conflictList_);
        entry->setObjectName(QStringLiteral("syncConflictEntry"));
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(10);
        auto* symbol = new PlainLabel(entry);
        symbol->setPixmap(SyncDisplayStyle::symbolPixmap(
            keptOnServer ? SyncDisplayStyle::restoreFromTrash : SyncDisplayStyle::syncProblem,
            theme.colorScheme().error, 20));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = label(entry, "syncConflictTitle", 13, true);
        title->setText(conflictTitle(*row, entity));
        auto* subtitle = label(entry, "syncConflictSubtitle", 12);
        subtitle->setText(keptOnServer ? words.syncConflictDeleteUndone(entity) : words.syncConflictEditOverwritten(entity));
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(theme.secondaryText())));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addWidget(symbol);
        line->addLayout(texts, 1);
        conflictRows_->addWidget(entry);
    }
    // Takes up spare height below the last row, so a short list stays at the top instead of
    // spreading out. The next rebuild removes it with the rows.
    conflictRows_->addStretch(1);
    // Room for the rows themselves, up to a few of them; longer lists scroll.
    conflictList_->adjustSize();
    // The smaller of the two heights wins: with conflictRoom_ at 180, a list asking for 120 gets
    // 120 and one asking for 400 gets 180.
    conflictScroll_->setMinimumHeight(qMin(conflictList_->sizeHint().height(), conflictRoom_));
}

// Places the sheet, shrinks the conflict list if the result is too tall, places it again, and as a
// last step moves it up if it would still cross the window's lower edge. A null window leaves the
// geometry untouched.
void SyncStatusSheet::placeIn(const QWidget* window)
{
    if (!window)
        return;
    // A window 500 pixels high allows the sheet 350.
    const int limit = int(window->height() * 0.7);
    placeOver(window, kMaxWidth, limit);
    // Everything the sheet holds at once can need more than its share of a small window: the conflict list
    // gives up room first (it scrolls), and the sheet never runs past the window's foot.
    // (A hidden window takes any height it is given; its layout's minimum wins once it shows.)
    const auto needed = [this] { return std::max(height(), minimumSizeHint().height()); };
    // A hidden conflict section takes no height, so shrinking its list would gain nothing.
    if (const int excess = needed() - limit; excess > 0 && !conflictsSection_->isHidden()) {
        // If the sheet needs 410 with a limit of 350, the excess is 60 and a list of 180 drops to
        // 120. An excess of 150 would leave 30, so the floor of 48 applies. conflictRoom_ never
        // grows again, and fillConflicts uses the lowered value on later refreshes.
        conflictRoom_ = std::max(kLeastConflictRoom, conflictScroll_->minimumHeight() - excess);
        conflictScroll_->setMinimumHeight(conflictRoom_);
        layout()->activate(); // the sheet's own minimum follows now, not at the next event
        placeOver(window, kMaxWidth, limit);
    }
    // The foot is taken in screen coordinates to compare with the sheet's own y(). With the foot
    // at 800, a sheet at 450 that needs 400 would end at 850, so it moves up to 400.
    const QPoint foot = window->mapToGlobal(QPoint(0, window->height()));
    if (const int h = needed(); y() + h > foot.y())
        setGeometry(x(), foot.y() - h, width(), h);
}

// A null context gives a sheet without a parent, which placeIn leaves where it is. The returned
// pointer is valid only until the sheet closes, so a caller that keeps it needs a QPointer.
SyncStatusSheet* showSyncStatusSheet(QWidget* context, SyncEngine* engine)
{
    QWidget* window = context ? context->window() : nullptr;
    auto* sheet = new SyncStatusSheet(window, engine);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Placed before it opens, so the sheet does not appear elsewhere first and then jump.
    sheet->placeIn(window);
    sheet->open();
    return sheet;
}
