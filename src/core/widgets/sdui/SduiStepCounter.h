#pragma once
// A minus / value / plus counter on a rounded box. It keeps no value of its own: it shows the value it was
// given and reports value − 1 or value + 1; the owner stores it and rebuilds the counter. Minus works only
// while minimum < value, plus only while value < maximum.

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

class SduiStepCounter : public QWidget {
    Q_OBJECT
public:
    SduiStepCounter(int value, std::function<void(int)> onChanged, int minimum, int maximum, QWidget* parent = nullptr);

    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* valueLabel() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* label_ = nullptr;
};
