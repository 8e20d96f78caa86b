#pragma once
#include <QPushButton>
#include <QTimer>

// A button that, while its action runs, is disabled and shows a small turning ring in place of its label.
class ProgressButton : public QPushButton {
    Q_OBJECT
public:
    // `ringSize`: the ring's diameter (20 for the full-width form buttons, 18 in dialogs).
    explicit ProgressButton(const QString& text, QWidget* parent = nullptr, int ringSize = 20);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // Enabled only when not busy and `enabled`.
    void setActionEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool busy_ = false;
    bool actionEnabled_ = true;
    int ringSize_;
    int idleMinimumWidth_ = 0;
    int angle_ = 0;
    QTimer timer_;
};
