#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QListView;

#include <utility>
#include <vector>

// A delegate that paints each row as a card with buttons of its own (approve, delete, call, ...), without a
// widget per row: the subclass says where each button of a card lies, this class turns a click inside one
// into actionTriggered and tracks which one the pointer is over, so the subclass can paint it hovered.
class ActionCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Area = std::pair<int, QRect>; // an action's id and where it lies

    // With a view as its parent, the delegate follows the pointer over that view's cards.
    explicit ActionCardDelegate(QObject* parent = nullptr);

    // The buttons of the card painted in `rect` for `index`, in view coordinates.
    virtual std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const = 0;
    // The look of a list of cards: no frame, selection or focus, smooth scrolling, a transparent background;
    // `uniform`: every card has the same height.
    static void prepareList(QListView* list, bool uniform);
    // The tooltip of an action's button (none by default).
    virtual QString actionToolTip(int action) const;
    // The action under `pos`, -1 when none.
    int actionAt(const QRect& rect, const QModelIndex& index, const QPoint& pos) const;
    // Where the action lies on the card in `rect`; an empty rectangle when the card has no such button.
    QRect areaOf(const QRect& rect, const QModelIndex& index, int action) const;

Q_SIGNALS:
    // A button of a card was clicked; `area` is where it lies in the view's viewport (for a menu to drop from).
    void actionTriggered(const QModelIndex& index, int action, const QRect& area);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Whether the pointer is over `action` of the row `index`.
    bool hovered(const QModelIndex& index, int action) const;

    // What the cards have in common.
    static QFont sized(const QFont& base, int pixels, int weight = QFont::Normal);
    // A rounded card with its outline drawn inside `rect`.
    static void paintCard(QPainter* painter, const QRect& rect, const QColor& fill, const QColor& outline,
                          qreal outlineWidth);
    // A round icon button: the glyph centred, a faint disc under it while hovered.
    static void paintIconButton(QPainter* painter, const QRect& rect, char16_t glyph, const QColor& colour,
                                bool hover);
    // The width of a labelled button (an optional leading glyph, then the label, 13 px semi-bold).
    static int pillWidth(const QFont& base, const QString& label, bool withGlyph);
    // A rounded labelled button: filled when `fill` is valid, else outlined in `ink`.
    static void paintPill(QPainter* painter, const QRect& rect, const QFont& base, const QString& label, char16_t glyph,
                          const QColor& fill, const QColor& ink, bool hover);
    // A small badge of capitals on its own tint; returns its width. `rightAligned`: `at` is its right end.
    static int paintBadge(QPainter* painter, const QPoint& at, const QFont& base, const QString& text,
                          const QColor& tint, const QColor& ink, bool rightAligned);
    // One line of text cut with an ellipsis to fit `rect`.
    static void paintElided(QPainter* painter, const QRect& rect, const QString& text,
                            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

private:
    void setHover(const QModelIndex& index, int action);

    QAbstractItemView* view_ = nullptr;
    QPersistentModelIndex hoverIndex_;
    int hoverAction_ = -1;
};
