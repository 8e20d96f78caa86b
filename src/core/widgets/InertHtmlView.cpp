#include "core/widgets/InertHtmlView.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

InertHtmlView::InertHtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
}

void InertHtmlView::setContent(const QString& html)
{
    setHtml(html);
    fitHeight();
}

QVariant InertHtmlView::loadResource(int, const QUrl&)
{
    ++refused_;
    return {};
}

void InertHtmlView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    fitHeight();
}

void InertHtmlView::fitHeight()
{
    ensurePolished();
    document()->setTextWidth(viewport()->width());
    // The window's style puts a frame and padding around the text: the height must hold them too, or the
    // first and last lines are cut.
    const int around = std::max(0, height() - viewport()->height());
    const int wanted = int(std::ceil(document()->size().height())) + around + 2;
    if (wanted != height())
        setFixedHeight(wanted);
}
