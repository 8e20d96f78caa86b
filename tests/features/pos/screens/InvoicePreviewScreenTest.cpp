/*
 * Drives the invoice preview page in a signed-in window and checks how it ends, how the chosen
 * paper changes the document, and what its dispatch sheet carries. The tests start the preview as
 * a detached coroutine, act on the page that is then on top of the navigator, and read the ending
 * from an Outcome shared by test and coroutine. Printing goes to the fixture's printer, whose
 * recorded jobs are compared with the chosen format.
 */
#include "support/DocumentSamples.h"
#include "support/PdfInspection.h"
#include "support/SignedInScreenFixture.h"

#include "core/utils/Detached.h"
#include "core/widgets/PdfPagesView.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/pos/screens/InvoicePreviewScreen.h"

#include <QLabel>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// The amounts agree with each other: 18.5 + 2 × 2.75 + 3 × 1.9 = 29.7, and 2.64 of tax makes
// 32.34, paid in full.
InvoicePreviewData threeLines()
{
    InvoicePreviewData d;
    d.companyName = QStringLiteral("Demo Mart");
    d.items = {DocumentSamples::cartItem(QStringLiteral("Espresso Beans 1kg"), 18.5, 1),
               DocumentSamples::cartItem(QStringLiteral("Oat Milk 1L"), 2.75, 2),
               DocumentSamples::cartItem(QStringLiteral("Croissant"), 1.9, 3)};
    d.subtotal = 29.7;
    d.tax = 2.64;
    d.total = 32.34;
    d.amountPaid = 32.34;
    return d;
}

// An empty result is both the starting value and what the back action yields, so done is needed to
// tell a finished preview from a waiting one.
struct Outcome {
    bool done = false;
    std::optional<bool> result;
};

// Data and shared pointer are taken by value so that they live in the coroutine's frame, which
// outlasts the call in open() while the preview waits.
QCoro::Task<void> preview(QWidget* context, InvoicePreviewData data, std::shared_ptr<Outcome> outcome)
{
    outcome->result = co_await showInvoicePreview(context, std::move(data));
    outcome->done = true;
}

class InvoicePreviewScreenTest : public SignedInScreenFixture {
protected:
    // Reads the top page right after the start, so the preview must be pushed before startDetached
    // returns; with another page on top the cast gives null, which the tests assert against.
    InvoicePreviewScreen* open()
    {
        startDetached(preview(home, threeLines(), outcome), "test");
        return qobject_cast<InvoicePreviewScreen*>(nav->top());
    }

    static PdfPagesView* settled(InvoicePreviewScreen* screen)
    {
        eventually([&] { return screen->pagesView()->state() != PdfPagesView::State::producing; });
        return screen->pagesView();
    }

    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

TEST_F(InvoicePreviewScreenTest, ConfirmYieldsTrueAndTheOtherExitsDoNot)
{
    struct Case {
        const char* control; // none: the system back action
        std::optional<bool> result;
    } cases[] = {{"confirmSaleButton", true}, {"editCartButton", false}, {"invoicePreviewClose", false}, {nullptr, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control ? c.control : "back");
        // The previous case left done set, which would end the wait below at once.
        outcome = std::make_shared<Outcome>();
        InvoicePreviewScreen* screen = open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("invoicePreviewTitle"))->text(), QStringLiteral("Preview Invoice"));
        if (c.control)
            click(screen->findChild<QAbstractButton*>(QString::fromLatin1(c.control)));
        else
            nav->pop();
        ASSERT_TRUE(eventually([&] { return outcome->done; }));
        EXPECT_EQ(outcome->result, c.result);
        EXPECT_EQ(nav->top(), home);
    }
}

TEST_F(InvoicePreviewScreenTest, ChipsLayTheReceiptOutAgainAndPrintUsesTheChosenPaper)
{
    InvoicePreviewScreen* screen = open();
    ASSERT_TRUE(screen);
    PdfPagesView* view = settled(screen);
    EXPECT_EQ(screen->format(), ReceiptFormat::thermal80);
    EXPECT_EQ(view->maxPageWidth(), 400);
    // 80 mm is 80 / 25.4 × 72 = 226.77 points; the 210 mm of A4 give 595.28 and 58 mm give 164.41
    // in the same way.
    EXPECT_NEAR(view->document()->pagePointSize(0).width(), 226.77, 0.5);

    click(screen->findChild<QPushButton*>(QStringLiteral("receiptFormatA4")));
    view = settled(screen);
    EXPECT_EQ(view->maxPageWidth(), 794);
    EXPECT_NEAR(view->document()->pagePointSize(0).width(), 595.28, 0.5);
    EXPECT_TRUE(PdfInspection::text(view->bytes()).contains(QStringLiteral("INVOICE PREVIEW")));

    click(screen->findChild<QPushButton*>(QStringLiteral("receiptFormat58")));
    view = settled(screen);
    EXPECT_EQ(view->maxPageWidth(), 400);
    // The spy is connected before the click, and wait() counts a signal that arrives while it
    // runs, so the print has to finish after the click has returned.
    QSignalSpy printed(screen, &InvoicePreviewScreen::printFinished);
    click(screen->findChild<QToolButton*>(QStringLiteral("directPrintAction")));
    ASSERT_TRUE(printed.wait(20000));
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].format, DocumentPageFormat::roll58());
    EXPECT_NEAR(PdfInspection::pageSizes(printer.jobs[0].pdf).at(0).width(), 164.41, 0.5);
}

TEST_F(InvoicePreviewScreenTest, DispatchCarriesTheCartAndItsPreviewEntryPrints)
{
    server.route("GET", QStringLiteral("/api/v1/*"), testserver::ServerReply::json(json::Object{}));
    InvoicePreviewScreen* screen = open();
    ASSERT_TRUE(screen);
    settled(screen);
    click(screen->findChild<QPushButton*>(QStringLiteral("dispatchShareButton")));
    auto* sheet = window->findChild<UnifiedDocumentDispatchSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->data().documentNumber, QStringLiteral("INVOICE-PREVIEW"));
    ASSERT_EQ(sheet->data().lines.size(), 3u);
    // The second line is the oat milk: 2 × 2.75 = 5.5.
    EXPECT_DOUBLE_EQ(sheet->data().lines[1].lineTotal, 5.5);
    QSignalSpy printed(screen, &InvoicePreviewScreen::printFinished);
    click(sheet->findChild<QWidget*>(QStringLiteral("pdfPreviewEntry")));
    ASSERT_TRUE(printed.wait(20000));
    EXPECT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].format, DocumentPageFormat::roll80());
    EXPECT_EQ(nav->top(), screen) << "printing leaves the preview open";
    // The coroutine is still waiting for an answer, so printing has not counted as a decision on
    // the sale.
    EXPECT_FALSE(outcome->done);
}

} // namespace
