/*
 * Keeps the full text apart from the text on display, and cuts it again whenever the text or the
 * width changes.
 */
#include "core/services/sync/widgets/ElidedLabel.h"

#include "core/utils/PlainToolTip.h"

#include <QFontMetrics>

ElidedLabel::ElidedLabel(QWidget* parent) : PlainLabel(parent)
{
    // With an ignored width policy the layout may go below the size hint, so a long text cannot
    // widen its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text)
{
    full_ = text;
    setToolTip(plainToolTip(text));
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const
{
    // Measures full_, because the label's own text may already be cut.
    return QSize(fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, qMax(0, width())));
}
