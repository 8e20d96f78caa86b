#pragma once
// Draws each row of the message list as a bubble: the user's own on the right in the chat's green, the
// platform's support staff in light blue, everyone else in white; the sender, the picture or file tile,
// the text, the time with the check marks of own messages, and the reaction chips.

#include "features/chat/widgets/ChatBubbleLayout.h"

#include <QStyledItemDelegate>

class ChatImageStore;
class ChatMessageListModel;

class ChatBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChatBubbleDelegate(ChatImageStore& images, QObject* parent = nullptr);

    // The width the rows are laid out for (the list's viewport width).
    void setRowWidth(int width) { rowWidth_ = width; }
    int rowWidth() const { return rowWidth_; }

    ChatBubbleLayout layoutFor(const QModelIndex& index) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The one-word label of the picture badge.
    static QString enlargeLabel() { return QStringLiteral("View"); }
    static QString imageFailedText() { return QStringLiteral("Could not load image"); }
    static QString pdfHint() { return QStringLiteral("Tap to preview document"); }

private:
    ChatImageStore& images_;
    int rowWidth_ = 600;
};
