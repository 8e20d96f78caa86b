#pragma once
// Small building blocks the dashboards share: labels of a given size and colour (optionally one line cut
// with an ellipsis), rounded frames, pills and legend dots.

#include <QColor>
#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QWidget;

class DashboardParts {
public:
    // A label on a transparent background; `elide`: one line cut with an ellipsis, the full text in its
    // tooltip (read it back with fullText()).
    static QLabel* label(const QString& text, double pixelSize, int weight, const QColor& colour, QWidget* parent,
                         bool elide = false);
    // The full text of a label made by label() (elided or not).
    static QString fullText(const QLabel* label);
    // A frame styled by its object name: background, 1 px border (none when invalid), corner radius.
    static QFrame* frame(const QString& name, const QColor& background, const QColor& border, int radius,
                         QWidget* parent);
    // A vertical layout inside `frame` with the margin all round and the spacing given.
    static QBoxLayout* column(QFrame* frame, int margin, int spacing);
    // A coloured circle of `size` pixels followed by a label.
    static QWidget* legendDot(const QString& text, const QColor& colour, int size, double pixelSize,
                              const QColor& textColour, QWidget* parent);
    // The colour with an alpha, as a style sheet colour.
    static QString rgba(QColor colour, double alpha);
};
