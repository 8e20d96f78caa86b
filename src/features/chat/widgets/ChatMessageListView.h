#pragma once
// The message list: model/view, one painted bubble per row, anchored at the bottom (the newest message sits
// at the foot; a short conversation rests on the composer rather than hanging from the top). It follows
// new messages while the user is at the bottom and keeps its place while they read further up.
//
// A click on a picture or file tile asks for that attachment, a click on a reaction chip for that
// reaction; a long press or a right click on a bubble asks for the reaction picker.

#include <QListView>
#include <QTimer>

class ChatBubbleDelegate;
class ChatImageStore;
class ChatMessageListModel;

class ChatMessageListView : public QListView {
    Q_OBJECT
public:
    static constexpr int longPressMs = 500;

    ChatMessageListView(ChatMessageListModel& model, ChatImageStore& images, QWidget* parent = nullptr);

    ChatBubbleDelegate* bubbleDelegate() const { return delegate_; }
    ChatMessageListModel& messages() const { return model_; }

    // Where on the viewport a reaction chip or the attachment of a row is drawn (for tests and tools).
    QRect chipRect(int row, const QString& emoji) const;
    QRect attachmentRect(int row) const;
    QRect bubbleRect(int row) const;

Q_SIGNALS:
    void attachmentClicked(int row);
    void reactionClicked(int row, const QString& emoji);
    void reactionPickerRequested(int row);

protected:
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void anchorToBottom();
    void beforeChange();
    void afterChange();
    void onImageSettled();

    ChatMessageListModel& model_;
    ChatBubbleDelegate* delegate_ = nullptr;
    QTimer longPress_;
    QPoint pressPos_;
    int pressRow_ = -1;
    bool longPressed_ = false;
    bool stickToBottom_ = true;
    bool anchoring_ = false;
};
