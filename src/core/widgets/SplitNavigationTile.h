#pragma once
// A navigation row with its own expand button for a submenu: the row (leading element and title) fills the
// width, the arrow button sits at its right when there are child entries, and the children open below it.
// A press on the row toggles the submenu when there is one and does nothing otherwise.

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

struct SplitNavigationTileInputs {
    SplitNavigationTileInputs() = default;

    QString rowKey;    // objectName of the row
    QString expandKey; // objectName of the expand button
    QString title;
    QWidget* leading = nullptr;  // taken over by the tile
    QList<QWidget*> children;    // taken over by the tile; may be empty
    QMargins contentPadding{16, 0, 8, 0};
    bool dense = false;
    bool selected = false;
    QColor selectedTextColor;
    QColor selectedBackgroundColor;
    int cornerRadius = 8;
    QColor arrowColor;
    bool initiallyExpanded = false;
    QString expandTooltip = QStringLiteral("Expand submenu");
    QString collapseTooltip = QStringLiteral("Collapse submenu");
};

class SplitNavigationTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationMs = 200;

    explicit SplitNavigationTile(SplitNavigationTileInputs inputs, QWidget* parent = nullptr);

    // The tile built anew with new inputs: closes when it lost its children while open, then opens when it
    // is marked to start expanded and has children.
    void setInputs(SplitNavigationTileInputs inputs);

    bool isExpanded() const { return expanded_; }
    bool hasChildren() const { return !inputs_.children.isEmpty(); }
    QWidget* row() const { return row_; }
    // Null when the tile has no children.
    QToolButton* expandButton() const { return expandButton_; }
    QWidget* childArea() const { return childArea_; }

    void toggle();
    // Open or closed as when it was made, at once.
    void restoreInitialExpansion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setExpanded(bool expanded, bool animate);
    void paintArrow(qreal turns);

    SplitNavigationTileInputs inputs_;
    bool expanded_ = false;
    QVBoxLayout* column_ = nullptr;
    QWidget* row_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QToolButton* expandButton_ = nullptr;
    QWidget* childArea_ = nullptr;
    QVariantAnimation heightAnimation_;
    QVariantAnimation arrowAnimation_;
};
