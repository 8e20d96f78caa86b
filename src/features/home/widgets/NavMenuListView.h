#pragma once
// The single reorderable list of the navigation menu editor. A drag starts only from a row's drag handle:
// the row is lifted, its floating copy follows the pointer (painted over the rows), a line marks where it
// will land, and sideways movement of an entry asks the editing state for another depth. On release the
// list reports the end of the drag, lets the copy settle into its slot, and then reports the move as
// (from, to), to counted after taking the row out; a drop at the row's own place reports no move.
//
// The buttons painted on a row (visibility box, level menu, move button) are pressed through the same
// mouse handling; the list reports them to the editor.

#include "features/home/widgets/NavMenuRowDelegate.h"

#include <QListView>
#include <QVariantAnimation>

class NavMenuEditorState;
class NavMenuRowsModel;

class NavMenuListView : public QListView {
    Q_OBJECT
public:
    NavMenuListView(NavMenuEditorState& state, NavMenuRowsModel& model, QWidget* parent = nullptr);

    NavMenuRowDelegate* rowDelegate() const { return delegate_; }

    // Where a painted part of a row lies in the viewport, by its identifier: "nav-item-<key>",
    // "nav-section-<key>", "nav-drag-<key>", "nav-level-<key>", "nav-move-<key>", "nav-visible-<key>",
    // "nav-section-drag-<key>". Empty when the row is not shown.
    QRect partRect(const QString& id) const;
    // The row index the list would report as `to` for the pointer at `point` while a drag runs.
    int dropIndexAt(const QPoint& point) const;
    bool isDragging() const { return dragRow_ >= 0; }
    // The height the rows need (embedded editors do not scroll by themselves).
    int contentHeight() const;

    // Opens a persistent custom-title field on every header row.
    void openHeaderEditors();

Q_SIGNALS:
    void levelMenuRequested(int row, const QRect& buttonRect);
    void moveRequested(int row);
    void contentHeightChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void startDrag(int row, const QPoint& point);
    void endDrag();
    QRect proxyRect() const;
    QRect slotRect(int to) const;

    NavMenuEditorState& state_;
    NavMenuRowsModel& model_;
    NavMenuRowDelegate* delegate_ = nullptr;

    // The press on a button part, reported when the release lands on the same part.
    int pressedRow_ = -1;
    NavMenuRowDelegate::Part pressedPart_ = NavMenuRowDelegate::Part::none;

    int dragRow_ = -1;
    int grabOffsetY_ = 0;
    QPoint pointer_;
    int dropTo_ = -1;
    QVariantAnimation drop_;
    QRect dropFrom_;
    QRect dropTarget_;
};
