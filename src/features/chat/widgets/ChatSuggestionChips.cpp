/*
 * Shows a list of texts as a strip of buttons that scrolls sideways and reports the text of a
 * clicked one. setSuggestions rebuilds the buttons when the list changes and hides the row when it
 * is empty. applyColours styles the strip as a whole, so new buttons pick up the style sheet
 * without a restyle of their own.
 */
#include "features/chat/widgets/ChatSuggestionChips.h"

#include "core/utils/MnemonicText.h"
#include "core/widgets/MaterialIcon.h"
#include "features/chat/widgets/ChatBubbleLayout.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr char16_t kSparkle = 0xe65f;
}

ChatSuggestionChips::ChatSuggestionChips(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("chatSuggestions"));
    setFixedHeight(rowHeight + 8);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("chatSuggestionStrip"));
    row_ = new QHBoxLayout(strip_);
    row_->setContentsMargins(12, 4, 12, 4);
    row_->setSpacing(8);
    // This stretch stays the last item for good: it pushes the chips to the left, and the rebuild
    // counts on it.
    row_->addStretch(1);
    setWidget(strip_);
    applyColours();
    hide();
}

void ChatSuggestionChips::setSuggestions(const QStringList& suggestions)
{
    // An unchanged list keeps its buttons. An empty first list also ends here, with the row
    // already hidden by the constructor.
    if (suggestions == shown_)
        return;
    shown_ = suggestions;
    // Stops at one item, the stretch.
    while (row_->count() > 1) {
        QLayoutItem* item = row_->takeAt(0);
        // Deleting a layout item does not delete its widget, so both have to go.
        delete item->widget();
        delete item;
    }
    const ChatPalette c = ChatPalette::current();
    for (int i = 0; i < shown_.size(); ++i) {
        // A button reads "&" as a shortcut mark, so the label is escaped, while the signal below
        // carries the raw text.
        auto* chip = new QPushButton(escapeMnemonic(shown_[i]), strip_);
        chip->setObjectName(QStringLiteral("chatSuggestion_%1").arg(i));
        chip->setIcon(MaterialIcon::icon(kSparkle, c.accent, 14));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(ChatBubbleLayout::withEmoji(chip->font()));
        connect(chip, &QPushButton::clicked, this, [this, text = shown_[i]] { Q_EMIT suggestionPicked(text); });
        row_->insertWidget(i, chip);
    }
    setVisible(!shown_.isEmpty());
}

void ChatSuggestionChips::applyColours()
{
    const ChatPalette c = ChatPalette::current();
    // Setting the style sheet below sends a StyleChange that leads back here; the state is already
    // recorded by then, so the second call returns.
    if (!style_.needsRestyle(c))
        return;
    setStyleSheet(QStringLiteral("QScrollArea#chatSuggestions, QWidget#chatSuggestionStrip { background: transparent; }"
                                 "QWidget#chatSuggestionStrip QPushButton { background-color: %1; color: %2; "
                                 "border: 1px solid %3; border-radius: 15px; min-height: 28px; max-height: 30px; "
                                 "padding: 0px 12px; font-size: 12px; font-weight: 500; }"
                                 "QWidget#chatSuggestionStrip QPushButton:hover { background-color: %4; }")
                      .arg(ChatPalette::css(c.surface), ChatPalette::css(c.text), ChatPalette::css(c.accent),
                           ChatPalette::css(QColor(c.accent.red(), c.accent.green(), c.accent.blue(), 36))));
    // A style sheet cannot recolour icons that are already drawn, so existing chips get new ones.
    for (QPushButton* chip : strip_->findChildren<QPushButton*>())
        chip->setIcon(MaterialIcon::icon(kSparkle, c.accent, 14));
}

void ChatSuggestionChips::changeEvent(QEvent* event)
{
    // Change events can arrive before the constructor has made strip_, which applyColours needs.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && strip_)
        applyColours();
    QScrollArea::changeEvent(event);
}
