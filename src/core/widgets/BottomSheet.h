#pragma once
// A modal sheet that rests on the bottom edge of an area of the window: a frameless window of its own,
// placed over the area and painted with rounded top corners. The sync sheet and the narrow-window form
// sheets are both one of these.
//
// It is as tall as its content asks (fittedSheetHeight), at most the height it was given, and follows the
// content while it is open. The window is opaque: the corners beside the rounding show the picture of the
// window below (WindowBackdrop), never black.

#include "core/widgets/WindowBackdrop.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class BottomSheet : public QDialog {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* parent = nullptr, int cornerRadius = 16);

    // The colour of the sheet; none paints the theme's surface colour.
    void setBackground(const QColor& colour) { background_ = colour; update(); }
    int cornerRadius() const { return cornerRadius_; }

    // Across the foot of `area` (the window, or the part of it pages use), centred, at most `maxWidth`
    // wide (0: the area's width) and at most `maxHeight` high (what its content asks for when less).
    void placeOver(const QWidget* area, int maxWidth, int maxHeight);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sizes and places the sheet on the foot of its area for what its content asks now.
    void fit();

    int cornerRadius_;
    QColor background_;
    QPointer<const QWidget> area_;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
    bool placing_ = false;
    WindowBackdrop backdrop_;
};
