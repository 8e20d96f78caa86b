#pragma once
// Paints the rows of the navigation menu editor and places their parts. An entry row is a card indented
// 30 px per depth level with, from left to right, a sub-entry arrow, the visibility box, the title, the
// level menu button, the move button and the drag handle. A section header is a card with the section's
// own title, the custom-title field (a persistent editor, "section-title-<key>") and its drag handle.
// The floating copy of a dragged row is painted by the same code.

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

class NavMenuRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { none, card, checkbox, title, levelButton, moveButton, dragHandle, sectionDragHandle, titleField };
    enum class Look { normal, placeholder, proxy };

    struct RowData {
        bool header = false;
        QString key;
        QString title;
        int depth = 0;
        bool dragged = false;
        bool visible = true;
        bool emptySection = false;
        QString customTitle;
    };

    static constexpr int itemHeight = 56;
    static constexpr int headerHeight = 100;
    static constexpr int emptyHeaderHeight = 118;

    explicit NavMenuRowDelegate(QObject* parent = nullptr);

    static RowData rowData(const QModelIndex& index);
    static int heightOf(const RowData& row);
    static QRect partRect(Part part, const QRect& rowRect, const RowData& row);
    static Part partAt(const QPoint& point, const QRect& rowRect, const RowData& row);

    // `depth` overrides the row's depth (the floating copy shows the depth the drag asks for).
    void paintRow(QPainter* painter, const QRect& rowRect, const RowData& row, Look look) const;

    // The move button is enabled only while there are two sections or more.
    void setCanMove(bool canMove) { canMove_ = canMove; }
    // The row lifted by a drag is shown as an empty slot.
    void setLiftedRow(int row) { liftedRow_ = row; }
    // Every edit of a section's custom title, as typed.
    std::function<void(const QString& sectionKey, const QString& text)> onCustomTitleEdited;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter* painter, const QRect& card, const RowData& row, Look look) const;
    void paintItem(QPainter* painter, const QRect& card, const QRect& rowRect, const RowData& row, Look look) const;

    bool canMove_ = true;
    int liftedRow_ = -1;
};
