#pragma once
// The scrolling body of a dialog, sheet or form: it asks for the whole height of what it holds at its width,
// so the dialog around it grows with its content (an error line, a section that opens) up to the dialog's
// limit, and only then scrolls; the buttons kept outside it stay in view. A plain QScrollArea asks for a few
// lines whatever it holds and to be as tall as it may.
//
// The held widget is resized with the area (widgetResizable), there is no frame and no horizontal scroll
// bar, and it is see-through: the body shows the surface of the dialog around it.

#include <QScrollArea>

class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // QScrollArea watches the widget it holds; this hears its layout changing as well.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int contentHeightFor(int innerWidth) const;
};
