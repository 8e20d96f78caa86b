#pragma once
// A push button whose face is a layout of widgets (icon tile, title and detail lines, a chevron) rather than
// one text: its size hints are its layout's, so a column of such buttons gives each the height of what it
// holds instead of the height of an empty button.

#include <QPushButton>

class LayoutButton : public QPushButton {
    Q_OBJECT
public:
    explicit LayoutButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
