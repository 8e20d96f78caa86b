#pragma once
#include <QColor>
#include <QPushButton>
#include <QTimer>

// A push button that stands for a running request: while busy it is disabled and shows a small turning ring
// (18 by 18, stroke 2) in place of its text, and gets its text back afterwards.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int ringDiameter = 18;
    static constexpr qreal ringStroke = 2;

    explicit BusyButton(const QString& text, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // The ring's colour; the button's text colour when none is set.
    void setRingColor(const QColor& colour) { ringColour_ = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool busy_ = false;
    QString idleText_;
    QColor ringColour_;
    QTimer timer_;
    int angle_ = 0;
};
