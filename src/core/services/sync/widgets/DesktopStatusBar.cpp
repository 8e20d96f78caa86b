/*
 * Draws the sync strip from one stored set of inputs. The constructor builds the child widgets
 * once; render() then shows, hides, words and colours them again after setInputs() and after a
 * theme change. Clicks leave through the two callbacks in the inputs, so the strip needs no engine
 * of its own. Anything it should show has to arrive through setInputs().
 */
#include "core/services/sync/widgets/DesktopStatusBar.h"

#include "core/config/ThemeProvider.h"
#include "core/services/sync/SyncSummary.h"
#include "core/services/sync/SyncTimeText.h"
#include "core/services/sync/widgets/ElidedLabel.h"
#include "core/services/sync/widgets/SyncDisplayStyle.h"
#include "core/services/sync/widgets/SyncSpinner.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

namespace {

constexpr int kSymbolPx = 16;

// The box stays 16 px whatever is drawn in it: the pending and conflict symbols are drawn 2 px
// smaller than the state symbol, yet take the same room in the row.
QLabel* symbolLabel(QWidget* parent, const char* name)
{
    auto* label = new PlainLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(kSymbolPx, kSymbolPx);
    return label;
}

QLabel* textLabel(QWidget* parent, const char* name)
{
    auto* label = new PlainLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

} // namespace

QString DesktopStatusBar::stateLabel(SyncState state, const std::optional<QDateTime>& lastSyncedAt,
                                     const QDateTime& now)
{
    const AppLocalizations texts = AppLocalizations::current();
    switch (state) {
    case SyncState::synced:
        // The age is measured against the caller's `now`, so the label fits the moment the inputs
        // were taken. With no last time there is no age to tell, and the plain word stands alone.
        return lastSyncedAt ? texts.syncedAgo(SyncTimeText::relative(*lastSyncedAt, now)) : texts.synced();
    case SyncState::online: return texts.syncOnline();
    case SyncState::offline: return texts.syncOffline();
    case SyncState::syncing: return texts.syncing();
    case SyncState::failed: return texts.syncFailed();
    }
    return {};
}

DesktopStatusBar::DesktopStatusBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("desktopStatusBar"));
    // `height` is the class's own constant, 30, which hides QWidget::height() inside this class.
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(6);

    symbol_ = symbolLabel(this, "syncStateSymbol");
    spinner_ = new SyncSpinner(12, this);
    spinner_->setObjectName(QStringLiteral("syncStateSpinner"));
    stateLabel_ = textLabel(this, "syncStateLabel");
    separator_ = textLabel(this, "syncSeparator");
    separator_->setText(QStringLiteral("·"));
    pendingSymbol_ = symbolLabel(this, "syncPendingSymbol");
    pendingLabel_ = textLabel(this, "syncPendingLabel");
    conflictSymbol_ = symbolLabel(this, "syncConflictSymbol");
    conflictLabel_ = textLabel(this, "syncConflictLabel");
    errorLabel_ = new ElidedLabel(this);
    errorLabel_->setObjectName(QStringLiteral("syncErrorLabel"));
    QFont errorFont = errorLabel_->font();
    errorFont.setPixelSize(12);
    errorLabel_->setFont(errorFont);

    syncButton_ = new QPushButton(this);
    syncButton_->setObjectName(QStringLiteral("syncNowButton"));
    syncButton_->setFlat(true);
    // A child widget takes its parent's cursor unless it sets one, so without this the button
    // would show the strip's pointing hand.
    syncButton_->setCursor(Qt::ArrowCursor);
    // The action is looked up in inputs_ at the click, so new inputs need no new connection.
    connect(syncButton_, &QPushButton::clicked, this, [this] {
        if (inputs_.onSyncNow)
            inputs_.onSyncNow();
    });

    row->addWidget(symbol_);
    row->addWidget(spinner_);
    row->addWidget(stateLabel_);
    row->addSpacing(4);
    row->addWidget(separator_);
    row->addWidget(pendingSymbol_);
    row->addWidget(pendingLabel_);
    row->addSpacing(4);
    row->addWidget(conflictSymbol_);
    row->addWidget(conflictLabel_);
    row->addSpacing(4);
    // The error text takes the spare width. When it is hidden, the empty stretch after it takes
    // that width instead, so the button stays at the end of the row either way.
    row->addWidget(errorLabel_, 1);
    row->addStretch(0);
    row->addWidget(syncButton_);

    // The strip paints its own colours: a theme switched while it shows must reach it too.
    if (ThemeProvider* theme = ThemeProvider::current())
        connect(theme, &ThemeProvider::changed, this, &DesktopStatusBar::render);
    // The first look comes from the default inputs: online, nothing waiting, and the button
    // disabled because no action is set yet.
    render();
}

void DesktopStatusBar::setInputs(Inputs inputs)
{
    // The inputs are replaced as a whole: a field the caller leaves out goes back to its default
    // and does not keep its earlier value.
    inputs_ = std::move(inputs);
    render();
}

// Works out the shared colours first, then goes along the row. Visibility is set on each call, for
// showing as well as hiding, because the previous inputs may have left the widgets the other way
// round.
void DesktopStatusBar::render()
{
    const AppTheme theme = SyncDisplayStyle::theme();
    const ColorScheme& scheme = theme.colorScheme();
    const QColor error = scheme.error;
    // A text that is present but empty counts as none; it neither turns the strip to the error
    // colour nor adds an empty part to the error line.
    const bool attention = inputs_.attention && !inputs_.attention->isEmpty();
    // A run that went through while something was set aside is not "Synced": the strip says so in the
    // error colour (syncing, offline and failed keep their own look).
    const bool attentionState =
        attention && (inputs_.state == SyncState::synced || inputs_.state == SyncState::online);
    const QColor stateColour = attentionState ? error : SyncDisplayStyle::stateColor(inputs_.state, theme);

    // Painted by the strip itself: a palette of its own would be put back to the one it had when the
    // application's style sheet first polished it, each time the theme changes that sheet.
    background_ = scheme.surfaceVariant;
    // paintEvent() reads background_, so storing a new colour shows nothing until a repaint is
    // asked for. The button's ink further down is also chosen against this colour, so it has to be
    // set before that.
    update();

    const bool syncing = inputs_.state == SyncState::syncing;
    spinner_->setVisible(syncing);
    spinner_->setColor(stateColour);
    symbol_->setVisible(!syncing);
    // The spinner and the symbol share one place, and only one of them shows. Syncing has no
    // symbol (stateSymbol() gives 0), so there is nothing to draw while the spinner is up.
    if (!syncing) {
        const char16_t stateSymbol =
            attentionState ? SyncDisplayStyle::conflict : SyncDisplayStyle::stateSymbol(inputs_.state);
        symbol_->setPixmap(SyncDisplayStyle::symbolPixmap(stateSymbol, stateColour, kSymbolPx));
    }
    const AppLocalizations texts = AppLocalizations::current();
    stateLabel_->setText(attentionState ? texts.syncNeedsAttention() : stateLabel(inputs_.state, inputs_.lastSyncedAt, inputs_.now));
    stateLabel_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(SyncDisplayStyle::css(stateColour)));

    const bool pending = inputs_.pendingCount > 0;
    const QColor secondary = theme.secondaryText();
    // The separator belongs to the pending part: conflicts without pending items show with no dot
    // before them.
    separator_->setVisible(pending);
    separator_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(secondary)));
    pendingSymbol_->setVisible(pending);
    pendingLabel_->setVisible(pending);
    // At zero the hidden widgets keep their old text. That does no harm, since the pass that shows
    // them again also sets their content.
    if (pending) {
        pendingSymbol_->setPixmap(SyncDisplayStyle::symbolPixmap(SyncDisplayStyle::pending, secondary, kSymbolPx - 2));
        pendingLabel_->setText(texts.syncPendingCount(inputs_.pendingCount));
        pendingLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(theme.bodyText())));
    }

    const bool conflicts = inputs_.conflictCount > 0;
    conflictSymbol_->setVisible(conflicts);
    conflictLabel_->setVisible(conflicts);
    if (conflicts) {
        conflictSymbol_->setPixmap(SyncDisplayStyle::symbolPixmap(SyncDisplayStyle::conflict, error, kSymbolPx - 2));
        conflictLabel_->setText(texts.syncConflictCount(inputs_.conflictCount));
        conflictLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(error)));
    }

    QStringList problems;
    // The last error shows only in the failed state: with an error stored and the state offline,
    // it is left out. When the run failed and something was also set aside, both texts show, the
    // error first, joined by "; ".
    if (inputs_.state == SyncState::failed && inputs_.lastError && !inputs_.lastError->isEmpty())
        problems << *inputs_.lastError;
    // Whatever the state: what was set aside stays on the strip until the user has dealt with it.
    if (attention)
        problems << *inputs_.attention;
    errorLabel_->setVisible(!problems.isEmpty());
    errorLabel_->setFullText(problems.join(QStringLiteral("; ")));
    errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(SyncDisplayStyle::css(error)));

    const QColor primary = scheme.primary;
    // In the brand colour where it reads on the bar: a near-white brand on a light bar, or a mid blue on the
    // dark one, is taken toward the bar's readable ink.
    const QColor buttonColour = syncing ? theme.secondaryText() : AppTheme::inkOn(primary, background_);
    syncButton_->setText(syncing ? texts.syncing() : texts.syncNow());
    syncButton_->setIcon(SyncDisplayStyle::symbolIcon(SyncDisplayStyle::sync, buttonColour, 16));
    // The button needs both an ended run and an action to call; bool() asks whether the function
    // is set and does not call it.
    syncButton_->setEnabled(!syncing && bool(inputs_.onSyncNow));
    syncButton_->setStyleSheet(
        // min-height 0: the application's button rule (40 px and more) would push it out of the bar.
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; min-height: 0px; "
                       "padding: 2px 8px; font-size: 12px; font-weight: 600; }")
            .arg(SyncDisplayStyle::css(buttonColour)));
}

void DesktopStatusBar::paintEvent(QPaintEvent* event)
{
    // Filled before the base class paints, so that the frame's own drawing lands on top. The child
    // widgets are painted after their parent and are not covered.
    QPainter(this).fillRect(rect(), background_);
    QFrame::paintEvent(event);
}

void DesktopStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // The tap counts on release, and only inside the strip: a press that is dragged off and let go
    // at y = 35, below the 30 px height, runs nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && inputs_.onTap)
        inputs_.onTap();
}
