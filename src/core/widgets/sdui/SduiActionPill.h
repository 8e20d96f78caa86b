#pragma once
// A rounded chip with an icon, a label and an optional count bubble, as wide as its content; the whole
// pill is the tap target. Selected: the accent colour at 12 % behind icon and label in the accent colour
// (label semi-bold) with an accent border; otherwise a quiet surface tint with an outline. The owner
// rebuilds it when its state changes, or calls setSelected to let the colours change over 200 ms.

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

#include <functional>
#include <optional>

class SduiActionPill : public QAbstractButton {
    Q_OBJECT
public:
    SduiActionPill(const QString& label, char16_t icon, bool selected, std::optional<int> badgeCount,
                   const QColor& colour, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // 0 shows the plain look, 1 the selected one; in between while the change animates.
    qreal selectionProgress() const { return progress_; }
    static constexpr int kChangeMs = 200;
    // The count bubble is shown for a count above 0.
    bool showsBadge() const { return badge_ && *badge_ > 0; }
    QString badgeText() const { return showsBadge() ? QString::number(*badge_) : QString(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    QFont badgeFont() const;
    int badgeWidth() const;

    char16_t icon_;
    bool selected_;
    std::optional<int> badge_;
    QColor colour_;
    qreal progress_;
    QVariantAnimation* change_ = nullptr;
};
