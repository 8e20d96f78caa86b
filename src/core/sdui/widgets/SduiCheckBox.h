#pragma once
// A tick box that reads on both themes: a rounded square outlined in the secondary text colour, filled with
// the primary colour and a white tick when checked. A checkable button, so clicks, the space key and
// accessibility tools work as for any check box.

#include <QAbstractButton>

class SduiCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit SduiCheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
