#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QTimer>

#include <functional>
#include <optional>

class QGraphicsDropShadowEffect;

// The wide call-to-action of the pages before sign-in: 54 px high, as wide as its parent, filled with a
// gradient from its colour to a darker end. Without an action, or while loading (a spinner in place of the
// label), it is drawn faded, casts no shadow and ignores clicks.
class AuthPrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 54;
    // The rounded forward arrow every screen puts after its label.
    static constexpr char16_t forwardArrow = 0xe5c8;

    explicit AuthPrimaryButton(const QString& label, QWidget* parent = nullptr);

    // None disables the button.
    void setOnPressed(std::function<void()> onPressed);
    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    // None takes the primary colour of the frame around the button.
    void setColor(std::optional<QColor> colour);
    void setIconCode(char16_t codePoint);

    // The fill: the given colour, else the frame's primary colour.
    QColor baseColor() const;
    // White on a dark base colour, black on a light one.
    QColor contentColor() const;
    // Opacity of the whole button: 1 when it takes clicks, 0.55 otherwise.
    double drawnOpacity() const { return isEnabled() ? 1.0 : 0.55; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label shows with an ellipsis because the button is too narrow for it.
    bool isLabelElided() const;
    // Takes the frame's primary colour again (its glow is not painted by the button itself).
    void followFrameColour() { refresh(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int iconSize = 20;
    static constexpr int iconGap = 8;
    static constexpr int sidePadding = 20;

    void refresh();
    QFont labelFont() const;
    QString shownLabel() const;

    std::function<void()> onPressed_;
    bool loading_ = false;
    std::optional<QColor> color_;
    char16_t iconCode_ = forwardArrow;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
    QTimer spin_;
    int spinAngle_ = 0;
};
