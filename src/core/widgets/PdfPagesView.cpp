#include "core/widgets/PdfPagesView.h"

#include "core/utils/Detached.h"
#include "core/widgets/LoadingIndicator.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>

namespace {
constexpr int kPageGap = 16;
const QColor kPageEmerald(QRgb(0xFF10B981));
} // namespace

PdfPagesView::PdfPagesView(Producer producer, int maxPageWidth, Fallback fallback, QWidget* parent)
    : QWidget(parent)
    , producer_(std::move(producer))
    , fallback_(std::move(fallback))
    , maxPageWidth_(maxPageWidth)
{
    stack_ = new QStackedLayout(this);
    spinner_ = new LoadingIndicator(this);
    spinner_->setRing(LoadingIndicator::defaultDiameter, LoadingIndicator::defaultStroke, kPageEmerald);
    stack_->addWidget(spinner_);
    view_ = new QPdfView(this);
    view_->setObjectName(QStringLiteral("pdfPagesView"));
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setPageSpacing(kPageGap);
    view_->setDocumentMargins(QMargins(kPageGap, kPageGap, kPageGap, kPageGap));
    view_->setFrameShape(QFrame::NoFrame);
    stack_->addWidget(view_);
    stack_->setCurrentWidget(spinner_);
    startDetached(produce(), "PdfPagesView.produce");
}

PdfPagesView::~PdfPagesView()
{
    // The view must let go of the document before the document goes.
    if (view_)
        view_->setDocument(nullptr);
}

QCoro::Task<void> PdfPagesView::produce()
{
    QPointer<PdfPagesView> self(this);
    QByteArray bytes;
    bool produced = false;
    try {
        bytes = co_await producer_();
        produced = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "PdfPagesView.produce error:" << e.what();
    }
    if (!self)
        co_return;
    if (!produced || bytes.isEmpty()) {
        fail();
        co_return;
    }
    showBytes(std::move(bytes));
}

void PdfPagesView::showBytes(QByteArray bytes)
{
    bytes_ = std::move(bytes);
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(bytes_);
    buffer_->open(QIODevice::ReadOnly);
    document_ = std::make_unique<QPdfDocument>();
    connect(document_.get(), &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status) { documentSettled(); });
    document_->load(buffer_.get());
    documentSettled();
}

void PdfPagesView::documentSettled()
{
    if (state_ != State::producing || !document_)
        return;
    const QPdfDocument::Status status = document_->status();
    if (status == QPdfDocument::Status::Loading || status == QPdfDocument::Status::Null)
        return;
    if (status != QPdfDocument::Status::Ready || document_->pageCount() < 1) {
        bytes_.clear();
        fail();
        return;
    }
    view_->setDocument(document_.get());
    stack_->setCurrentWidget(view_);
    fitWidth();
    state_ = State::shown;
    Q_EMIT stateChanged(state_);
}

void PdfPagesView::fail()
{
    if (QWidget* fallback = fallback_ ? fallback_() : nullptr) {
        fallback->setParent(this);
        stack_->addWidget(fallback);
        stack_->setCurrentWidget(fallback);
    }
    state_ = State::failed;
    Q_EMIT stateChanged(state_);
}

void PdfPagesView::fitWidth()
{
    if (!document_ || document_->pageCount() < 1)
        return;
    // The view draws a page of w points at w × (logical dpi / 72) × zoom pixels.
    const double pointsWide = document_->pagePointSize(0).width();
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    const double naturalPixels = pointsWide * dpi / 72.0;
    // From this view's own width, which its parent's layout sets, never from the inner view's viewport:
    // that one keeps its unlaid-out default size until the stack first shows it, and a document that
    // loads before then would be fitted to that (a page about 100 px wide). Room is kept for the scroll
    // bar, so that its coming and going cannot change the fit.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    const int available = qMax(100, contentsRect().width() - 2 * kPageGap - scrollBar);
    const double wanted = qMin<double>(available, maxPageWidth_);
    if (naturalPixels > 0)
        view_->setZoomFactor(wanted / naturalPixels);
}

void PdfPagesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitWidth();
}
