#pragma once
// The wide-window form of showAdaptiveSheet: a modal dialog over the pages' area, darkened behind, with the
// content in a rounded panel in the middle. A press outside the panel dismisses it.
//
// The panel is as tall as its content asks (see fittedSheetHeight), at most the box, and follows the
// content while it is open: a form that shows an error line grows, up to the box, and from there its
// scrolling part scrolls. The window is opaque and paints the dimmed picture of the window below
// (WindowBackdrop), so the dim reads the same with or without a compositor.

#include "core/widgets/WindowBackdrop.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class AdaptiveDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 16;
    // Space kept free around the panel inside the area.
    static constexpr int horizontalInset = 40;
    static constexpr int verticalInset = 24;

    // `content` goes into the panel (the dialog takes ownership). `boxSize`: the largest the panel may be.
    AdaptiveDialog(QWidget* content, const QSize& boxSize, const QColor& background, QWidget* parent = nullptr);

    QWidget* panel() const { return panel_; }
    QSize boxSize() const { return boxSize_; }

    // Whether a press outside the panel dismisses the dialog (yes unless the content asks otherwise: a step
    // that must end with an explicit answer).
    void setDismissOnOutsidePress(bool dismiss) { dismissOnOutsidePress_ = dismiss; }

    // Covers `area` and centres the panel in it.
    void placeOver(QWidget* area);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanel();

    QWidget* panel_ = nullptr;
    QSize boxSize_;
    QPointer<QWidget> area_;
    WindowBackdrop backdrop_;
    bool dismissOnOutsidePress_ = true;
    bool laying_ = false;
};
