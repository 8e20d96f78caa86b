/*
 * Wraps one content widget in a frameless scroll area that resizes it with the viewport. The
 * transparent rules are keyed to the three object names, so those names must stay in step with the
 * style sheet.
 */
#include "core/sdui/widgets/SduiScrollArea.h"

SduiScrollArea::SduiScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("sduiScroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setObjectName(QStringLiteral("sduiScrollViewport"));
    viewport()->setAutoFillBackground(false);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("sduiContent"));
    content_->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea#sduiScroll, QWidget#sduiScrollViewport, QWidget#sduiContent"
                                 " { background: transparent; border: none; }"));
    setWidget(content_);
}
