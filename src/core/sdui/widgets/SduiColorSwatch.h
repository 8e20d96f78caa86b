#pragma once
// A round 32 × 32 colour swatch of the colour picker; the chosen one carries a black ring and a white check.

#include <QAbstractButton>
#include <QColor>

class SduiColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    SduiColorSwatch(const QString& text, const QColor& colour, QWidget* parent = nullptr);

    QString colourText() const { return text_; }
    void setChosen(bool chosen);
    bool isChosen() const { return chosen_; }
    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor colour_;
    bool chosen_ = false;
};
