#pragma once
// A modal sheet that rests on the bottom edge of an area of the window: a frameless window of its own,
// placed over the area and painted with rounded top corners. The sync sheet and the narrow-window form
// sheets are both one of these.

#include <QColor>
#include <QDialog>

class BottomSheet : public QDialog {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* parent = nullptr, int cornerRadius = 16);

    // The colour of the sheet; none paints the theme's surface colour.
    void setBackground(const QColor& colour) { background_ = colour; update(); }
    int cornerRadius() const { return cornerRadius_; }

    // Across the foot of `area` (the window, or the part of it pages use), centred, at most `maxWidth`
    // wide (0: the area's width) and at most `maxHeight` high (its own size hint when smaller).
    void placeOver(const QWidget* area, int maxWidth, int maxHeight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cornerRadius_;
    QColor background_;
};
