#pragma once
// A push button whose one-line caption is cut with "…" when the width runs short, and whose icon stays
// beside the caption (before it in the page's reading direction) as one centred group. The style sheet
// still paints the box; only the icon and caption are drawn here, because the style sheet style neither
// elides nor keeps the icon next to the caption on a right-to-left page.

#include <QPushButton>

class SduiCaptionButton : public QPushButton {
    Q_OBJECT
public:
    explicit SduiCaptionButton(const QString& caption, QWidget* parent = nullptr);

    // The caption as drawn at the current width ("…" at its end when cut).
    QString shownCaption() const;
    // Room for the icon and "…": a row may squeeze the button this far.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The gap the style sizes a push button with.
    static constexpr int kIconGap = 4;
    QRect contentsBox() const;
    int iconRoom() const;
};
