#include "core/widgets/InertHtmlView.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>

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
    document()->setTextWidth(viewport()->width());
    setFixedHeight(int(document()->size().height()) + 4);
}
