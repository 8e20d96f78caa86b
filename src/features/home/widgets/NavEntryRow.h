#pragma once
// One tappable row of the home shell's navigation: a leading element, the label and an optional trailing
// element, with the selected look (tinted background, thin accent border). Emits activated() on a click or
// on Enter/Space while focused.

#include <QColor>
#include <QWidget>

class ElidedLabel;

class NavEntryRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor text;
        QColor accent;
        bool selected = false;
        bool dark = false;
        bool bold = false;
        int fontPx = 14;
        int leftPadding = 16;
        int rightPadding = 12;
        bool dense = false;
    };

    NavEntryRow(QWidget* leading, const QString& label, QWidget* trailing, const Look& look, QWidget* parent = nullptr);

    // The "Help & Support" row of the drawer's and the tree rail's foot: a support icon on a green tile,
    // the title and a chevron; the support number is its tooltip.
    static NavEntryRow* helpSupport(const QString& title, const QString& phone, const Look& look, QWidget* parent);

    QString label() const;
    bool isSelected() const { return look_.selected; }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look look_;
    ElidedLabel* label_ = nullptr;
    bool hovered_ = false;
};
