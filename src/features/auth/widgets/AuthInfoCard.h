#pragma once
#include <QAbstractButton>

#include <functional>

class QLabel;

// A light blue card that is one tap target: a white tile with a blue icon, a bold title over a muted
// subtitle, and a trailing element at the right end.
class AuthInfoCard : public QAbstractButton {
    Q_OBJECT
public:
    // Takes ownership of `trailing` (may be null).
    AuthInfoCard(char16_t icon, const QString& title, const QString& subtitle, QWidget* trailing,
                 QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    std::function<void()> onTap_;
};
