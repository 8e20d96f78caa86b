/*
 * Builds a row of emoji buttons from ChatEmojiTabs::reactions() and paints the rounded panel
 * behind them. A click closes the sheet with that button's emoji as the result. The palette is
 * read again at each paint, so the panel takes up a new theme when it is next painted.
 */
#include "features/chat/widgets/ChatReactionPicker.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "features/chat/ChatEmojiTabs.h"
#include "features/chat/widgets/ChatBubbleLayout.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

ChatReactionPicker::ChatReactionPicker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatReactionPicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 14, 28, 14);
    row->setSpacing(4);
    const QStringList reactions = ChatEmojiTabs::reactions();
    for (int i = 0; i < reactions.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("chatReaction_%1").arg(i));
        button->setText(reactions[i]);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumSize(48, 48);
        button->setFont(ChatBubbleLayout::emojiFont(26));
        connect(button, &QToolButton::clicked, this,
                [this, emoji = reactions[i]] { AdaptiveSheetHost::close(this, emoji); });
        row->addWidget(button, 1, Qt::AlignCenter);
    }
}

void ChatReactionPicker::paintEvent(QPaintEvent*)
{
    const ChatPalette c = ChatPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The layout's margins of 28 and 14 exceed these insets, which keeps the buttons 12 and 10
    // inside the panel.
    const QRectF panel = QRectF(rect()).adjusted(16, 4, -16, -4);
    QPainterPath shadow;
    shadow.addRoundedRect(panel.translated(0, 2), 30, 30);
    // Filled before the panel, which covers it except for the strip that shows two pixels lower.
    p.fillPath(shadow, QColor(0, 0, 0, c.dark ? 60 : 25));
    QPainterPath path;
    path.addRoundedRect(panel, 30, 30);
    p.fillPath(path, c.surface);
    p.setPen(QPen(c.border, 1));
    p.drawPath(path);
}
