#pragma once
#include <QColor>
#include <QPushButton>
#include <QTimer>

// A push button that stands for a request while it runs: busy, it is disabled and shows a small turning
// ring in place of its label and icon, keeping its size so the form around it does not jump.
class ProgressButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProgressButton(const QString& text, QWidget* parent = nullptr);

    // Busy disables the button; leaving busy gives back the enabled state it had before.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // The ring's colour: white by default, for filled buttons.
    void setRingColor(const QColor& colour) { ringColor_ = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool busy_ = false;
    bool enabledBefore_ = true;
    QColor ringColor_ = Qt::white;
    QTimer spin_;
    int angle_ = 0;
};
