/*
 * Keeps a list of chat bubbles resting on its foot and turns mouse input into signals that carry a
 * row. Model changes run through a pair of slots: beforeChange notes whether the view is at the
 * bottom, and the queued afterChange scrolls there if it was. Presses share pressRow_, pressPos_,
 * longPressed_ and the longPress_ timer, which together decide between a click, a long press and a
 * drag. The geometry of bubbles, chips and attachments comes from the delegate's layout, moved to
 * the row's place on the viewport.
 */
#include "features/chat/widgets/ChatMessageListView.h"

#include "features/chat/ChatMessageListModel.h"
#include "features/chat/widgets/ChatBubbleDelegate.h"
#include "features/chat/widgets/ChatImageStore.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>

ChatMessageListView::ChatMessageListView(ChatMessageListModel& model, ChatImageStore& images, QWidget* parent)
    : QListView(parent), model_(model)
{
    setObjectName(QStringLiteral("chatMessageList"));
    delegate_ = new ChatBubbleDelegate(images, this);
    setItemDelegate(delegate_);
    setModel(&model_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // Without tracking, moves arrive only while a button is held, and the hand cursor would not
    // follow a plain hover.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView#chatMessageList { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);

    longPress_.setSingleShot(true);
    longPress_.setInterval(longPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // Pressing another button while the left one is held sets pressRow_ to -1 but leaves the
        // timer running, so the timeout can find no row.
        if (pressRow_ < 0)
            return;
        longPressed_ = true;
        Q_EMIT reactionPickerRequested(pressRow_);
    });

    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, &ChatMessageListView::beforeChange);
    connect(&model_, &QAbstractItemModel::rowsAboutToBeInserted, this, &ChatMessageListView::beforeChange);
    // Queued, so that the scroll runs after the view itself has handled the model's signal; the
    // "about to" signals above are direct because they must read the old scroll range.
    connect(&model_, &QAbstractItemModel::modelReset, this, &ChatMessageListView::afterChange, Qt::QueuedConnection);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &ChatMessageListView::afterChange, Qt::QueuedConnection);
    connect(&images, &ChatImageStore::settled, this, &ChatMessageListView::onImageSettled);
}

void ChatMessageListView::beforeChange()
{
    const QScrollBar* bar = verticalScrollBar();
    // Four pixels of slack: with a maximum of 1000, a value of 996 still counts as the bottom and
    // 995 does not. A list too short to scroll has 0 for both and counts as well.
    stickToBottom_ = bar->value() >= bar->maximum() - 4;
}

void ChatMessageListView::afterChange()
{
    if (stickToBottom_)
        scrollToBottom();
}

// Repaints without a new layout, so the row heights stay as they are.
void ChatMessageListView::onImageSettled() { viewport()->update(); }

bool ChatMessageListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize && delegate_->rowWidth() != viewport()->width()) {
        // Row heights depend on the width.
        const bool atBottom = verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 4;
        // The bottom test above has to come before this, while the scroll range still belongs to
        // the old width.
        delegate_->setRowWidth(viewport()->width());
        scheduleDelayedItemsLayout();
        // The layout is delayed too, so the scroll is queued rather than done against the old
        // heights.
        if (atBottom)
            QMetaObject::invokeMethod(this, [this] { scrollToBottom(); }, Qt::QueuedConnection);
    }
    return QListView::viewportEvent(event);
}

void ChatMessageListView::updateGeometries()
{
    QListView::updateGeometries();
    // Runs after the base class, once the contents size it relies on is up to date.
    anchorToBottom();
}

void ChatMessageListView::anchorToBottom()
{
    // Setting the margins resizes the viewport, which can lead back into updateGeometries; the
    // flag ends that recursion.
    if (anchoring_)
        return;
    anchoring_ = true;
    // The space above the rows when they do not fill the list: the rows then rest on its foot.
    const int available = height() - 2 * frameWidth();
    // Measured from the widget's own height, since the viewport already shrinks by the margin set
    // here. With 600 available, rows of 150 give a gap of 450, and rows of 800 give 0.
    const int gap = std::max(0, available - contentsSize().height());
    if (viewportMargins().top() != gap)
        setViewportMargins(0, gap, 0, 0);
    anchoring_ = false;
}

// The delegate's rectangles are relative to the row's top left corner, hence the shift by
// visualRect; the result moves as the list scrolls.
QRect ChatMessageListView::bubbleRect(int row) const
{
    const QModelIndex index = model_.index(row, 0);
    return delegate_->layoutFor(index).bubble.translated(visualRect(index).topLeft());
}

QRect ChatMessageListView::attachmentRect(int row) const
{
    const QModelIndex index = model_.index(row, 0);
    return delegate_->layoutFor(index).attachment.translated(visualRect(index).topLeft());
}

// Gives an empty rectangle when the row has no chip with this emoji.
QRect ChatMessageListView::chipRect(int row, const QString& emoji) const
{
    const QModelIndex index = model_.index(row, 0);
    for (const ChatBubbleLayout::Chip& chip : delegate_->layoutFor(index).chips)
        if (chip.emoji == emoji)
            return chip.rect.translated(visualRect(index).topLeft());
    return {};
}

void ChatMessageListView::mousePressEvent(QMouseEvent* event)
{
    pressPos_ = event->position().toPoint();
    longPressed_ = false;
    pressRow_ = -1;
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(pressPos_);
        // A press outside the bubble leaves pressRow_ at -1, so its release emits nothing.
        if (index.isValid() && bubbleRect(index.row()).contains(pressPos_)) {
            pressRow_ = index.row();
            longPress_.start();
        }
    }
    QListView::mousePressEvent(event);
}

void ChatMessageListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A move of (4, 4) adds up to 8 and is tolerated, while (5, 4) cancels. Stopping the timer
    // also rules out a click, because the release takes a stopped timer for no short press.
    if (longPress_.isActive() && (pos - pressPos_).manhattanLength() > 8)
        longPress_.stop();
    // A hand over what can be clicked.
    const QModelIndex index = indexAt(pos);
    bool clickable = false;
    if (index.isValid()) {
        clickable = attachmentRect(index.row()).contains(pos);
        for (const ChatBubbleLayout::Chip& chip : delegate_->layoutFor(index).chips)
            clickable = clickable || chip.rect.translated(visualRect(index).topLeft()).contains(pos);
    }
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void ChatMessageListView::mouseReleaseEvent(QMouseEvent* event)
{
    // Has to be read before the stop. A running timer means that the button came up within
    // longPressMs and without much movement.
    const bool wasShortPress = longPress_.isActive();
    longPress_.stop();
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || longPressed_ || !wasShortPress)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Press and release must be on the same row to count as a click.
    if (!index.isValid() || index.row() != pressRow_)
        return;
    const int row = index.row();
    // Chips are tested before the attachment, so where the two overlap the chip gets the click and
    // just one signal goes out.
    for (const ChatBubbleLayout::Chip& chip : delegate_->layoutFor(index).chips) {
        if (chip.rect.translated(visualRect(index).topLeft()).contains(pos)) {
            Q_EMIT reactionClicked(row, chip.emoji);
            return;
        }
    }
    if (attachmentRect(row).contains(pos))
        Q_EMIT attachmentClicked(row);
}

void ChatMessageListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && bubbleRect(index.row()).contains(event->pos())) {
        event->accept();
        Q_EMIT reactionPickerRequested(index.row());
        return;
    }
    QListView::contextMenuEvent(event);
}
