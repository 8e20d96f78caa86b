#pragma once
#include "core/sdui/SduiIconRegistry.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

// A tappable rounded chip with an icon, a name and an optional line under it, tinted and bordered in its
// tone while selected. The look shared by the payment method chips.
class PaymentChipButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QColor tone;
        int radius = 10;
        int iconPixels = 18;
        int namePoints = 13;
    };

    PaymentChipButton(SduiIconRegistry::Icon icon, const QString& name, std::optional<QString> subline, bool selected,
                      Look look, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    const std::optional<QString>& subline() const { return subline_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The style sheet may change the font family after the first measure: measure again.
    void changeEvent(QEvent* event) override;

private:
    QFont nameFont() const;
    QFont sublineFont() const;

    SduiIconRegistry::Icon icon_;
    std::optional<QString> subline_;
    bool selected_;
    Look look_;
};
