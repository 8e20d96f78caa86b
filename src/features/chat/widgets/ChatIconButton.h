#pragma once
// A round icon button of the composer that can show a small turning ring in place of its icon while its
// action runs. It stays clickable while busy: the action itself refuses a second run.

#include <QTimer>
#include <QToolButton>

class ChatIconButton : public QToolButton {
    Q_OBJECT
public:
    ChatIconButton(char16_t glyph, const QString& toolTip, QWidget* parent = nullptr);

    void setGlyph(char16_t glyph, const QColor& colour);
    // `ringSize`: the ring's diameter while busy.
    void setBusy(bool busy, int ringSize = 16);
    bool isBusy() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    QColor colour_;
    bool busy_ = false;
    int ringSize_ = 16;
    int angle_ = 0;
    QTimer spin_;
};
