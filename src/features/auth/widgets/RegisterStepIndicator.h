#pragma once
#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// Three equal bars for the three registration steps: the steps reached so far in the primary colour,
// the others in a faint outline colour. A step change fades the colours over 200 ms.
class RegisterStepIndicator : public QWidget {
    Q_OBJECT
public:
    explicit RegisterStepIndicator(QWidget* parent = nullptr);

    void setStep(int step);
    int step() const { return step_; }
    void setColors(const QColor& reached, const QColor& ahead);
    // The colour bar `index` shows at this moment.
    QColor barColor(int index) const;

    QSize sizeHint() const override { return QSize(240, 5); }
    QSize minimumSizeHint() const override { return QSize(30, 5); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int step_ = 0;
    int previousStep_ = 0;
    QColor reached_ = QColor(0x7C, 0xC5, 0x18);
    QColor ahead_ = QColor(0xCA, 0xC4, 0xD0);
    QVariantAnimation fade_;
};
