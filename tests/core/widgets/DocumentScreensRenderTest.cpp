/*
 * Drives the invoice, receipt, fallback card and template screens inside a signed-in window and
 * saves pictures of them. Each fixture test runs once per Look: applyLook themes the application,
 * sizes the window and returns the suffix that keeps the runs' file names apart, then save
 * composes the window with its open dialogs into one image. Content that loads on its own time is
 * awaited through a signal or a polled state before save is called, as an earlier picture would
 * show a half-loaded page. A separate plain test writes the PDF layouts straight to files, with no
 * window involved.
 */
#include "support/DocumentSamples.h"
#include "support/Screenshots.h"
#include "support/SignedInScreenFixture.h"

#include "core/config/ThemeProvider.h"
#include "core/documents/LocalDocumentPdf.h"
#include "features/pos/ReceiptPdf.h"
#include "core/utils/Detached.h"
#include "core/widgets/DocumentFallbackCard.h"
#include "core/widgets/PdfPagesView.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "core/widgets/UnifiedDocumentPreviewScreen.h"
#include "features/documents/screens/DocumentTemplatesScreen.h"
#include "features/documents/screens/DocumentTemplatesTab.h"
#include "features/pos/screens/InvoicePreviewScreen.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>

struct Look {
    bool dark;
    QSize size;
};

// Every documents screen at both window sizes in both themes, with its sheets and dialogs over the window, saved
// for a look.
class DocumentScreensRenderTest : public SignedInScreenFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        MERKA_SCREENSHOTS_ONLY();
        SignedInScreenFixture::SetUp();
        ThemeProvider::setCurrent(theme.get());
        shots = QDir(screenshots::directory());
        // Saving an image or opening a file does not create missing folders, so the directory has
        // to exist before the first picture.
        shots.mkpath(QStringLiteral("."));
    }

    void TearDown() override
    {
        // The current provider, the style sheet and the palette belong to the whole process. They
        // are reset before the base fixture goes down, so the next test does not start with this
        // run's look.
        ThemeProvider::setCurrent(nullptr);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        SignedInScreenFixture::TearDown();
    }

    void applyTheme(bool dark)
    {
        // The mode is set on the provider as well as on the application, so that code asking the
        // current provider and widgets styled through the application agree on one theme.
        theme->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        const AppTheme t = dark ? theme->darkTheme(AppPageTransition::slide) : theme->lightTheme(AppPageTransition::slide);
        qApp->setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
    }

    // The window with every sheet or dialog open over it.
    void save(const QString& name)
    {
        // The PDF view draws its pages on worker threads.
        const auto* pages = nav->top() ? nav->top()->findChild<PdfPagesView*>() : nullptr;
        // The shown state says that the document is there, not that its pages are painted, so it
        // gets 500 ms. A page without a PDF view, one in another state, or an empty navigator
        // takes the short wait.
        QTest::qWait(pages && pages->state() == PdfPagesView::State::shown ? 500 : 30);
        QApplication::processEvents();
        // Grabbing the window renders it and its child widgets only; dialogs are top-level windows
        // of their own and are painted in by the loop below.
        QImage shot = window->grab().toImage();
        QPainter painter(&shot);
        // Both positions are in screen coordinates, so their difference is the dialog's place in
        // the picture: a window at (100, 50) and a dialog at (300, 200) give (200, 150). The cast
        // to QDialog keeps out other visible top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible() && qobject_cast<QDialog*>(top))
                painter.drawPixmap(top->geometry().topLeft() - window->geometry().topLeft(), top->grab());
        painter.end();
        EXPECT_TRUE(shot.save(shots.filePath(name + QStringLiteral(".png"))));
    }

    // The look of this run: its theme applied and the window at its size; the suffix of its file names.
    QString applyLook()
    {
        const Look look = GetParam();
        applyTheme(look.dark);
        window->resize(look.size);
        // A dark run at 1280 by 800 gives "1280x800-dark".
        return QStringLiteral("%1x%2-%3").arg(look.size.width()).arg(look.size.height()).arg(look.dark ? "dark" : "light");
    }

    QDir shots;
};

TEST_P(DocumentScreensRenderTest, PreviewInEachFormatAndTheDispatchSheet)
{
    const QString look = applyLook();
    {
        InvoiceActionsData data;
        data.documentId = QStringLiteral("55");
        data.invoiceNumber = QStringLiteral("INV-55");
        data.companyName = QStringLiteral("Demo Mart");
        data.customerName = QStringLiteral("Ada Lovelace");
        data.customerPhone = QStringLiteral("+15550111");
        data.taxId = QStringLiteral("EIN 12-3456789");
        data.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
        // Started without waiting for its end, so that the test can go on while the sheet is open.
        // The lookup right below relies on the sheet being built before the call first gives up
        // control.
        startDetached(showInvoiceActionsSheet(home, data), "test");
        auto* sheet = window->findChild<UnifiedDocumentDispatchSheet*>();
        ASSERT_TRUE(sheet);
        // The spy is connected before the event loop runs again. Its wait counts only an emission
        // that comes while it is waiting.
        QSignalSpy discovered(sheet, &UnifiedDocumentDispatchSheet::discoveryFinished);
        ASSERT_TRUE(discovered.wait(20000));
        save(QStringLiteral("dispatch-sheet-") + look);
        click(sheet->findChild<QWidget*>(QStringLiteral("pdfPreviewEntry")));
        // The click leads to a new page on the navigator, so the top page is polled until it has
        // the expected type and only then used.
        ASSERT_TRUE(eventually([&] { return qobject_cast<UnifiedDocumentPreviewScreen*>(nav->top()) != nullptr; }));
        auto* preview = qobject_cast<UnifiedDocumentPreviewScreen*>(nav->top());
        for (int chip = 0; chip < 3; ++chip) {
            preview->selectFormat(chip);
            ASSERT_TRUE(eventually([&] { return preview->pagesView()->state() == PdfPagesView::State::shown; }));
            // The format's value is part of the name, so the three chips leave three files for
            // each look instead of overwriting one.
            save(QStringLiteral("document-preview-") + UnifiedDocumentPreviewScreen::formatValue(chip) + u'-' + look);
        }
    }
}

TEST_P(DocumentScreensRenderTest, ReceiptPreviewInEachFormat)
{
    const QString look = applyLook();
    InvoicePreviewData cart;
    cart.companyName = QStringLiteral("Demo Mart");
    cart.items = {DocumentSamples::cartItem(QStringLiteral("Espresso Beans 1kg"), 18.5, 1),
                  DocumentSamples::cartItem(QStringLiteral("Oat Milk 1L"), 2.75, 2),
                  DocumentSamples::cartItem(QStringLiteral("Croissant"), 1.9, 3)};
    // The amounts agree with the items: 18.5 + 2 x 2.75 + 3 x 1.9 = 29.7, and with 2.64 tax 32.34.
    cart.subtotal = 29.7;
    cart.tax = 2.64;
    cart.total = 32.34;
    cart.customerName = QStringLiteral("Ada Lovelace");
    cart.notes = QStringLiteral("Gift wrap, please");
    auto* receipt = new InvoicePreviewScreen(cart);
    nav->push(receipt);
    for (ReceiptFormat format : ReceiptFormats::all) {
        receipt->selectFormat(format);
        ASSERT_TRUE(eventually([&] { return receipt->pagesView()->state() == PdfPagesView::State::shown; }));
        // Spaces in a format's label become hyphens to keep them out of the file name.
        save(QStringLiteral("receipt-preview-") + ReceiptFormats::label(format).replace(u' ', u'-') + u'-' + look);
    }
}

TEST_P(DocumentScreensRenderTest, FallbackCardsAndTemplates)
{
    const QString look = applyLook();
    UnifiedDocumentDispatchData document;
    document.documentType = QStringLiteral("invoice");
    document.documentNumber = QStringLiteral("INV-55");
    document.companyName = QStringLiteral("Demo Mart");
    document.customerName = QStringLiteral("Ada Lovelace");
    document.lines = {{QStringLiteral("Espresso Beans 1kg"), 1, 18.5, 18.5}, {QStringLiteral("Croissant"), 3, 1.9, 5.7}};
    // The lines add up to 18.5 + 5.7 = 24.2; 8.875 percent of that is 2.147, rounded to 2.15,
    // which makes 26.35. A due amount of 6.35 stands for 20 already paid.
    document.subtotal = 24.2;
    document.tax = 2.15;
    document.taxRate = 8.875;
    document.total = 26.35;
    document.dueAmount = 6.35;
    for (const bool a4 : {false, true}) {
        auto* page = new QWidget;
        // A plain widget does not paint a background by itself; filling it gives the card a page
        // in the theme's window colour.
        page->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(a4 ? DocumentFallbackCard::a4Card(document) : DocumentFallbackCard::thermalMonospaceCard(document, false));
        nav->push(page);
        save(QStringLiteral("fallback-card-") + (a4 ? QStringLiteral("a4-") : QStringLiteral("roll-")) + look);
        nav->pop();
    }
    auto* templates = new DocumentTemplatesScreen;
    // Connected before the push, because loading may begin as soon as the screen is shown.
    QSignalSpy loaded(templates->tab(), &DocumentTemplatesTab::loaded);
    nav->push(templates);
    ASSERT_TRUE(loaded.wait(20000));
    save(QStringLiteral("templates-") + look);
}

TEST(DocumentLayoutsLookTest, PdfLayoutsAreSavedForALook)
{
    MERKA_SCREENSHOTS_ONLY();
    const QDir shots(screenshots::directory());
    shots.mkpath(QStringLiteral("."));
    UnifiedDocumentDispatchData d = DocumentSamples::indiaInvoice();
    // A long name in the first line shows how each paper width copes with it; front() needs the
    // sample to have at least one line.
    d.lines.front().name = QStringLiteral("Basmati Rice 5kg premium long grain");
    InvoicePreviewData cart;
    cart.companyName = QStringLiteral("Demo Mart");
    cart.items = {DocumentSamples::cartItem(QStringLiteral("Espresso Beans 1kg"), 18.5, 1),
                  DocumentSamples::cartItem(QStringLiteral("Oat Milk 1L"), 2.75, 2)};
    cart.subtotal = 24;
    cart.tax = 2.13;
    cart.total = 26.13;
    // Part payment: 24 + 2.13 = 26.13, less 20 paid, leaves the 6.13 due.
    cart.amountPaid = 20;
    cart.dueAmount = 6.13;
    cart.notes = QStringLiteral("Gift wrap, please");
    for (const char* format : {"a4", "80mm", "58mm"}) {
        QFile file(shots.filePath(QStringLiteral("local-%1.pdf").arg(QString::fromLatin1(format))));
        // Opening for writing empties a file left by an earlier run. The file closes at the end of
        // each round, which flushes it to disk.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LocalDocumentPdf::build(d, QString::fromLatin1(format)));
    }
    for (ReceiptFormat format : ReceiptFormats::all) {
        QFile file(shots.filePath(QStringLiteral("receipt-%1.pdf").arg(ReceiptFormats::label(format).replace(u' ', u'-'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ReceiptPdf::build(cart, format));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, DocumentScreensRenderTest,
                         ::testing::Values(Look{false, QSize(1280, 800)}, Look{false, QSize(1024, 720)},
                                           Look{true, QSize(1280, 800)}, Look{true, QSize(1024, 720)}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             // Gives names such as Light1280 and Dark1024. Test names must be
                             // unique, and only theme and width go into them, so a further size
                             // with a width already used in the same theme would clash.
                             return std::string(info.param.dark ? "Dark" : "Light") +
                                    std::to_string(info.param.size.width());
                         });
