/*
 * Drives the document preview page against a test server: which PDF it downloads for a format
 * chip, what it shows when the server has none, how printing falls back, and how the page and the
 * dispatch sheet lead to each other. Each test gets to a preview, waits for its page view to leave
 * the producing state and then reads the PDF's text and page sizes, the recorded requests, the
 * fake printer's jobs, the snack text or the navigator's depth. That wait is repeated after a chip
 * click, since the click starts a new document.
 */
#include "support/PdfInspection.h"
#include "support/SignedInScreenFixture.h"

#include "core/utils/Detached.h"
#include "core/widgets/PdfPagesView.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "core/widgets/UnifiedDocumentPreviewScreen.h"
#include "features/auth/AuthStatus.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"

#include <QPdfDocument>
#include <QSignalSpy>

using testserver::ServerReply;

namespace {

// The id also selects how the test server answers: 12 gets a PDF, while empty and broken yield
// none that can be shown, so the sale's own lines and totals are needed for the local layout.
UnifiedDocumentDispatchData sale(const QString& id)
{
    UnifiedDocumentDispatchData d;
    d.documentType = QStringLiteral("invoice");
    d.documentId = id;
    d.documentNumber = QStringLiteral("INV-") + id;
    d.companyName = QStringLiteral("Demo Mart");
    d.lines = {{QStringLiteral("Croissant"), 2, 1.9, 3.8}};
    d.subtotal = 3.8;
    d.total = 3.8;
    d.showPreview = true;
    return d;
}

} // namespace

class DocumentPreviewScreenTest : public SignedInScreenFixture {
protected:
    // No chip is pressed here, so the page starts on the 80mm format and downloads that first.
    UnifiedDocumentPreviewScreen* openPreview(const UnifiedDocumentDispatchData& data)
    {
        auto* screen = new UnifiedDocumentPreviewScreen(*api, data, 0);
        nav->push(screen);
        return screen;
    }

    // Waits until the view of the chosen chip shows something.
    static PdfPagesView* settledView(UnifiedDocumentPreviewScreen* screen)
    {
        // pagesView() is read anew on each poll, because choosing a chip can replace the view. The
        // null check covers the time before a view exists.
        eventually([&] { return screen->pagesView() && screen->pagesView()->state() != PdfPagesView::State::producing; });
        return screen->pagesView();
    }

    QStringList pdfRequests() const
    {
        QStringList out;
        // The repair intake sheet has no "pdf" in its path, hence the second word. The question
        // mark is added even when the query is empty.
        for (const auto& r : server.requests())
            if (r.path.contains(QStringLiteral("pdf")) || r.path.contains(QStringLiteral("intake")))
                out << r.path + u'?' + QString::fromLatin1(r.rawQuery);
        return out;
    }
};

TEST_F(DocumentPreviewScreenTest, EachChipDownloadsTheServersPdfInItsFormat)
{
    UnifiedDocumentPreviewScreen* screen = openPreview(sale(QStringLiteral("12")));
    PdfPagesView* view = settledView(screen);
    ASSERT_EQ(view->state(), PdfPagesView::State::shown);
    EXPECT_EQ(view->objectName(), QStringLiteral("preview_12_80mm"));
    EXPECT_EQ(view->maxPageWidth(), 400);
    // Page sizes are in points, 72 to the inch: 80 mm / 25.4 x 72 = 226.77. For A4, 210 mm gives
    // the 595.28 checked below.
    EXPECT_NEAR(view->document()->pagePointSize(0).width(), 226.77, 0.5);
    EXPECT_TRUE(PdfInspection::text(view->bytes()).contains(QStringLiteral("INVOICE #INV-12")));

    click(screen->findChild<QPushButton*>(QStringLiteral("formatChip1")));
    // The view is fetched again rather than reused: its object name carries the format, which
    // shows that it belongs to the new chip.
    view = settledView(screen);
    EXPECT_EQ(view->objectName(), QStringLiteral("preview_12_a4"));
    EXPECT_EQ(view->maxPageWidth(), 794);
    EXPECT_NEAR(view->document()->pagePointSize(0).width(), 595.28, 0.5);
    // One download for each chosen format, in order; nothing is fetched ahead for the chip that
    // was not pressed.
    EXPECT_EQ(pdfRequests(), (QStringList{"/api/v1/pos/sales/12/pdf?format=80mm", "/api/v1/pos/sales/12/pdf?format=a4"}));
    for (const auto& r : server.requests())
        EXPECT_TRUE(r.hasHeader("Authorization"));
}

TEST_F(DocumentPreviewScreenTest, WithoutAServerPdfTheClientsOwnLayoutIsShown)
{
    for (const char* id : {"empty", "broken"}) {
        SCOPED_TRACE(id);
        UnifiedDocumentPreviewScreen* screen = openPreview(sale(QString::fromLatin1(id)));
        PdfPagesView* view = settledView(screen);
        ASSERT_EQ(view->state(), PdfPagesView::State::shown);
        // simplified() folds line breaks and runs of spaces, so the phrase is found however the
        // PDF spaces it.
        const QString text = PdfInspection::text(view->bytes()).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("*** TAX INVOICE / RECEIPT ***"))) << text.toStdString();
        // Falling back to the local layout is silent; the user gets no error message.
        EXPECT_TRUE(anySnackText().isEmpty());
        // Takes the page away so that the second id starts from the home page again.
        nav->pop();
    }
}

TEST_F(DocumentPreviewScreenTest, ADocumentPdfOnAnotherHostGetsNoTokenAndItsRefusalKeepsTheSession)
{
    // A second server with its own base address plays the foreign host, and its request log shows
    // exactly which headers were sent there.
    testserver::MerkaTestServer other;
    ASSERT_NE(other.start(), 0);
    // A 401 is the answer that could be mistaken for the end of the app's own session; the last
    // two checks show that the sign-in survives it.
    other.route("GET", QStringLiteral("/files/*"), ServerReply::json(json::Object{{"message", "Who are you?"}}, 401));
    UnifiedDocumentDispatchData data = sale(QStringLiteral("12"));
    data.pdfEndpoint = other.baseUrl() + QStringLiteral("/files/receipt-12.pdf?sig=abc");
    UnifiedDocumentPreviewScreen* screen = openPreview(data);
    PdfPagesView* view = settledView(screen);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests()[0].hasHeader("Authorization"));
    EXPECT_FALSE(other.requests()[0].hasHeader("X-Store-Id"));
    // The address already has a query, so format must be added beside sig without replacing it.
    EXPECT_EQ(other.requests()[0].queryValue(QStringLiteral("sig")), QStringLiteral("abc"));
    EXPECT_EQ(other.requests()[0].queryValue(QStringLiteral("format")), QStringLiteral("80mm"));
    EXPECT_EQ(view->state(), PdfPagesView::State::shown) << "the local layout takes its place";
    EXPECT_EQ(auth->status(), AuthStatus::authenticated);
    EXPECT_TRUE(auth->token());
}

TEST_F(DocumentPreviewScreenTest, ApiPdfEndpointsAreFetchedFromTheServerRoot)
{
    UnifiedDocumentDispatchData data = sale(QStringLiteral("9"));
    // This path starts with /api/tenant, not /api/v1, so it must be joined to the server's root
    // and not to the versioned base. Only the format is added.
    data.pdfEndpoint = QStringLiteral("/api/tenant/repair/tickets/9/intake-sheet");
    settledView(openPreview(data));
    EXPECT_EQ(pdfRequests(), (QStringList{"/api/tenant/repair/tickets/9/intake-sheet?format=80mm"}));
}

TEST_F(DocumentPreviewScreenTest, PrintingFallsBackToTheLocalLayoutAndReportsAFinalFailure)
{
    UnifiedDocumentPreviewScreen* screen = openPreview(sale(QStringLiteral("broken")));
    settledView(screen);
    // Chip 2 is the 58 mm roll: 58 / 25.4 x 72 = 164.41 points, the page width expected of the
    // print job below.
    click(screen->findChild<QPushButton*>(QStringLiteral("formatChip2")));
    settledView(screen);
    QSignalSpy printed(screen, &UnifiedDocumentPreviewScreen::printFinished);
    click(screen->findChild<QPushButton*>(QStringLiteral("previewPrintButton")));
    ASSERT_TRUE(printed.wait(20000));
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].format, DocumentPageFormat::roll58());
    EXPECT_EQ(printer.jobs[0].jobName, QStringLiteral("INV-broken.pdf"));
    EXPECT_NEAR(PdfInspection::pageSizes(printer.jobs[0].pdf).at(0).width(), 164.41, 0.5);
    EXPECT_TRUE(PdfInspection::text(printer.jobs[0].pdf).contains(QStringLiteral("THANK YOU")));

    // Both attempts failing is reported, on a roll as on A4.
    printer.failuresLeft = 2;
    click(screen->findChild<QToolButton*>(QStringLiteral("previewPrintAction")));
    // The same spy serves again: wait() returns on the next signal, not on the one already
    // recorded.
    ASSERT_TRUE(printed.wait(20000));
    EXPECT_EQ(snackText(), QStringLiteral("Print error: The printer could not be started."));
}

TEST_F(DocumentPreviewScreenTest, AfterASaleThePreviewPrintsTheServersA4Page)
{
    InvoiceActionsData data;
    data.documentId = QStringLiteral("12");
    data.invoiceNumber = QStringLiteral("INV-12");
    data.total = 3.8;
    data.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    startDetached(showInvoiceActionsSheet(home, data), "test");
    // Discovery is not waited for, since the preview entry can be used without its result.
    auto* sheet = window->findChild<UnifiedDocumentDispatchSheet*>();
    ASSERT_TRUE(sheet);
    click(sheet->findChild<QWidget*>(QStringLiteral("pdfPreviewEntry")));
    // The sheet gives way to the page through the event loop, so the top page is polled; the cast
    // gives null while another page is on top.
    ASSERT_TRUE(eventually([&] { return qobject_cast<UnifiedDocumentPreviewScreen*>(nav->top()) != nullptr; }));
    auto* screen = qobject_cast<UnifiedDocumentPreviewScreen*>(nav->top());
    click(screen->findChild<QPushButton*>(QStringLiteral("formatChip1")));
    settledView(screen);
    QSignalSpy printed(screen, &UnifiedDocumentPreviewScreen::printFinished);
    click(screen->findChild<QPushButton*>(QStringLiteral("previewPrintButton")));
    ASSERT_TRUE(printed.wait(20000));
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].format, DocumentPageFormat::a4());
    // A4 is 210 x 297 mm, and 297 / 25.4 x 72 = 841.89 points for the height.
    const auto pages = PdfInspection::pageSizes(printer.jobs[0].pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 595.28, 0.5);
    EXPECT_NEAR(pages[0].height(), 841.89, 0.5);
    EXPECT_TRUE(PdfInspection::text(printer.jobs[0].pdf).contains(QStringLiteral("Format: a4")));
    EXPECT_EQ(pdfRequests().last(), QStringLiteral("/api/v1/pos/sales/12/pdf?format=a4")) << "printing downloads anew";
}

TEST_F(DocumentPreviewScreenTest, ShareOpensTheSheetWhosePreviewEntryLeavesThePreview)
{
    // Bare JSON answers are enough, as this test is about moving between page and sheet, not about
    // a PDF or channels.
    server.route("GET", QStringLiteral("/api/v1/*"), ServerReply::json(json::Object{}));
    UnifiedDocumentPreviewScreen* screen = openPreview(sale(QStringLiteral("12")));
    settledView(screen);
    click(screen->findChild<QToolButton*>(QStringLiteral("previewShareAction")));
    auto* sheet = window->findChild<UnifiedDocumentDispatchSheet*>();
    ASSERT_TRUE(sheet);
    // The page gives the sheet its own preview action. Without one, the entry would push another
    // preview, as it does after a sale.
    EXPECT_TRUE(sheet->data().onPreview);
    click(sheet->findChild<QWidget*>(QStringLiteral("pdfPreviewEntry")));
    // Back to depth 1: the preview page itself was popped, and home is on top again.
    ASSERT_TRUE(eventually([&] { return nav->depth() == 1; }));
    EXPECT_EQ(nav->top(), home);
}
