#pragma once
// A key-figure card: a title, the value (in its own colour when given) and an optional subtitle. While the
// mouse is over it, it rises by 2 px and casts a soft shadow.

#include <QColor>
#include <QFrame>

#include <optional>

class QGraphicsDropShadowEffect;
class QLabel;
class QVariantAnimation;

class KpiCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int animationMs = 140;

    KpiCard(const QString& title, const QString& value, const std::optional<QString>& subtitle = std::nullopt,
            const std::optional<QColor>& valueColour = std::nullopt, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QLabel* valueLabel() const { return value_; }
    QLabel* subtitleLabel() const { return subtitle_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
    QWidget* body_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
    QVariantAnimation* lift_ = nullptr;
};
