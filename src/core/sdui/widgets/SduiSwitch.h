#pragma once
// An on/off switch: a rounded track with a round thumb, in the theme's primary colour when on. A checkable
// button, so clicks, the space key and accessibility tools work as for any check box.

#include <QAbstractButton>

class SduiSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SduiSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
