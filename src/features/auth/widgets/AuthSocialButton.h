#pragma once
#include <QAbstractButton>
#include <QColor>

#include <functional>

class QLabel;

// An outlined 52 px button on white: the provider's logo, then the label in the provider's colour.
// Without an action it is drawn disabled and ignores clicks.
class AuthSocialButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 52;

    // Takes ownership of `leading`.
    AuthSocialButton(const QString& label, QWidget* leading, const QColor& color, QWidget* parent = nullptr);

    // None disables the button.
    void setOnPressed(std::function<void()> onPressed);
    QColor color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label shows with an ellipsis because the button is too narrow for it.
    bool isLabelElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int sidePadding = 16;
    static constexpr int spacing = 10;

    void restyle();
    void placeContent();
    QSize logoSize() const;

    QWidget* leading_ = nullptr;
    QLabel* label_ = nullptr;
    QColor color_;
    std::function<void()> onPressed_;
};
