#include "core/widgets/PdfPagesView.h"
#include "features/pos/InvoicePreviewData.h"
#include "features/pos/ReceiptPdf.h"
#include "support/DocumentSamples.h"
#include "support/Eventually.h"

#include <QCoroSignal>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The bytes once `release` fires: the page arrives after the view around it was laid out and shown.
QCoro::Task<QByteArray> pdfOnRelease(QByteArray bytes, QPointer<QTimer> release)
{
    if (release)
        co_await qCoro(release.data(), &QTimer::timeout);
    co_return bytes;
}

double drawnPageWidth(const PdfPagesView& view)
{
    const double dpi = view.screen() ? view.screen()->logicalDotsPerInch() : 96.0;
    return view.document()->pagePointSize(0).width() * dpi / 72.0 * view.pdfView()->zoomFactor();
}

} // namespace

// The page is fitted to the width the view was given, however late the document comes: a document that
// settles once the view is already laid out used to be fitted to the inner view's unlaid-out size, and
// showed as a thumbnail about 100 px wide.
TEST(PdfPagesViewTest, APageThatArrivesAfterLayoutStillFillsTheWidth)
{
    InvoicePreviewData receipt;
    receipt.companyName = QStringLiteral("Demo Mart");
    receipt.items = {DocumentSamples::cartItem(QStringLiteral("Croissant"), 1.9, 3)};
    receipt.total = 5.7;
    const QByteArray a4 = ReceiptPdf::build(receipt, ReceiptFormat::a4);

    for (const int windowWidth : {1280, 700}) {
        SCOPED_TRACE(windowWidth);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* release = new QTimer(&window);
        release->setSingleShot(true);
        QPointer<QTimer> gate(release);
        auto* view = new PdfPagesView([a4, gate] { return pdfOnRelease(a4, gate); }, 794, nullptr);
        column->addWidget(view);
        window.resize(windowWidth, 700);
        window.show();
        ASSERT_TRUE(eventually([&] { return view->width() == windowWidth; }));
        QCoreApplication::processEvents();

        release->start(0);
        ASSERT_TRUE(eventually([&] { return view->state() != PdfPagesView::State::producing; }));
        ASSERT_EQ(view->state(), PdfPagesView::State::shown);
        QCoreApplication::processEvents();
        const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->pdfView());
        const double wanted = qMin(794, windowWidth - 32 - scrollBar);
        EXPECT_NEAR(drawnPageWidth(*view), wanted, 1.0);
        // The page fits beside the scroll bar: no sideways scrolling.
        EXPECT_LE(drawnPageWidth(*view) + 32, view->pdfView()->viewport()->width() + 1.0);
    }
}
