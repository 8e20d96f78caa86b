/*
 * Builds the panel of tab chips and emoji grid, and reports picks and the close button through
 * signals, leaving it to the owner to act on them. selectTab() is where the selected key, the
 * checked chip and the grid's contents are brought into step, both at start and on each chip
 * click. The colours come from one style sheet that applyColours() builds from the current
 * palette, again whenever the palette or style changes.
 */
#include "features/chat/widgets/ChatEmojiDrawer.h"

#include "core/utils/MnemonicText.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/chat/ChatEmojiTabs.h"
#include "features/chat/widgets/ChatBubbleLayout.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kCell = 48;
constexpr int kGap = 6;
} // namespace

ChatEmojiDrawer::ChatEmojiDrawer(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("chatEmojiDrawer"));
    setFixedHeight(panelHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);

    auto* head = new QHBoxLayout;
    auto* strip = new QWidget(this);
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    // The group is exclusive by default, so clicking the chip that is already checked leaves it
    // checked.
    tabs_ = new QButtonGroup(this);
    for (const ChatEmojiTabs::Tab& tab : ChatEmojiTabs::tabs()) {
        // Qt reads a single "&" in a button's text as a shortcut mark, so the label is escaped
        // first.
        auto* chip = new QPushButton(escapeMnemonic(tab.icon + QStringLiteral(" ") + tab.label), strip);
        // selectTab() finds the chip to check by this name, so the prefix must stay the same in
        // both places.
        chip->setObjectName(QStringLiteral("chatEmojiTab_") + tab.key);
        chip->setFont(ChatBubbleLayout::withEmoji(chip->font()));
        chip->setCheckable(true);
        // The field keeps its selection (and focus) while emojis are picked.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setChecked(tab.key == selected_);
        chip->setCursor(Qt::PointingHandCursor);
        tabs_->addButton(chip);
        // The key is copied into the lambda, which outlives the loop variable.
        connect(chip, &QPushButton::clicked, this, [this, key = tab.key] { selectTab(key); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    // The chips sit in a scroll area so that a narrow window scrolls them sideways instead of
    // forcing the drawer wider.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(40);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("chatEmojiDrawerClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(MaterialIcon::icon(glyph::close, palette().color(QPalette::WindowText), 18));
    connect(close, &QToolButton::clicked, this, &ChatEmojiDrawer::closeRequested);
    head->addWidget(scroll, 1);
    head->addWidget(close);
    layout->addLayout(head);

    grid_ = new QListWidget(this);
    grid_->setObjectName(QStringLiteral("chatEmojiGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    // Each grid step is 48 + 6 = 54, while the items stay 48 wide, which leaves the gap between
    // them.
    grid_->setGridSize(QSize(kCell + kGap, kCell + kGap));
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setFont(ChatBubbleLayout::emojiFont(26));
    // An item's text is the emoji itself, so it can be sent on without a lookup.
    connect(grid_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT emojiPicked(item->text());
    });
    layout->addWidget(grid_, 1);

    // This has to come after tabs_ and grid_ are set up, since selectTab() uses both without
    // checking them.
    selectTab(selected_);
    applyColours();
}

// May be called from code as well as by a click: setChecked() does not emit clicked, so checking
// the chips here does not call back into this method.
void ChatEmojiDrawer::selectTab(const QString& key)
{
    selected_ = key;
    const ChatEmojiTabs::Tab& tab = ChatEmojiTabs::tab(key);
    // In an exclusive group Qt ignores unchecking the checked button, so the old chip may stay
    // checked until the loop reaches the new one, whose checking then clears it. The order of the
    // buttons therefore does not matter.
    for (QAbstractButton* b : tabs_->buttons())
        b->setChecked(b->objectName() == QStringLiteral("chatEmojiTab_") + tab.key);
    // clear() deletes the old items, so no item pointer may be kept across a change of tab.
    grid_->clear();
    for (const QString& emoji : tab.emojis) {
        // Passing the list to the constructor both appends the item and gives the list ownership
        // of it.
        auto* item = new QListWidgetItem(emoji, grid_);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(kCell, kCell));
    }
}

void ChatEmojiDrawer::applyColours()
{
    const ChatPalette c = ChatPalette::current();
    // setStyleSheet() below causes a StyleChange event, which comes back here through
    // changeEvent(). This check is what keeps that from repeating without end.
    if (!style_.needsRestyle(c))
        return;
    // The numbered places are filled in the order of the arguments, and %2 and %3 are used more
    // than once. The checked chip is filled with the accent colour at alpha 50 of 255, about a
    // fifth, and bordered with it in full.
    setStyleSheet(QStringLiteral(
                      "QFrame#chatEmojiDrawer { background-color: %1; border-top: 1px solid %2; }"
                      "QFrame#chatEmojiDrawer QPushButton { background-color: %3; color: %4; border: 1px solid %2; "
                      "border-radius: 14px; min-height: 28px; padding: 0px 12px; font-size: 12px; font-weight: 400; }"
                      "QFrame#chatEmojiDrawer QPushButton:checked { background-color: %5; border-color: %6; "
                      "font-weight: 700; }"
                      "QListWidget#chatEmojiGrid { background: transparent; border: none; }"
                      "QListWidget#chatEmojiGrid::item { border-radius: 8px; }"
                      "QListWidget#chatEmojiGrid::item:hover { background-color: %3; }")
                      .arg(ChatPalette::css(c.surface), ChatPalette::css(c.border), ChatPalette::css(c.fieldFill),
                           ChatPalette::css(c.text), ChatPalette::css(QColor(c.accent.red(), c.accent.green(), c.accent.blue(), 50)),
                           ChatPalette::css(c.accent)));
}

void ChatEmojiDrawer::changeEvent(QEvent* event)
{
    // grid_ is null until the constructor has made it, so change events that arrive earlier do not
    // restyle a half-built drawer.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && grid_)
        applyColours();
    QFrame::changeEvent(event);
}
