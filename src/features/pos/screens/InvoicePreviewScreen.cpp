/*
 * Shows a receipt as PDF pages before a sale is completed, with chips for the paper format and
 * buttons to print, share, go back or confirm. Choosing a chip goes through selectFormat() to
 * rebuildPreview(), which replaces the page view with one that produces its bytes through
 * receiptBytes(); print() uses the same function, so both lay out the receipt alike. close() pops
 * the page with the decision, and showInvoicePreview(), which pushed the page, turns that into its
 * optional result.
 */
#include "features/pos/screens/InvoicePreviewScreen.h"

#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/services/widgets/DocumentPrinter.h"
#include "core/utils/Detached.h"
#include "core/utils/SafeFileName.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DocumentPageControls.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PdfPagesView.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"
#include "features/pos/ReceiptPdf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QCoroTimer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCloseIcon = 0xe5cd;
constexpr char16_t kPrintIcon = 0xe8ad;
constexpr char16_t kShareIcon = 0xe80d;

// Gives the object name of a format's chip. The switch has no default, so compilers that check
// enum switches can warn when a new format is left out; the empty string covers values outside the
// enum.
const char* chipName(ReceiptFormat format)
{
    switch (format) {
    case ReceiptFormat::thermal58: return "receiptFormat58";
    case ReceiptFormat::thermal80: return "receiptFormat80";
    case ReceiptFormat::a4: return "receiptFormatA4";
    case ReceiptFormat::letter: return "receiptFormatLetter";
    }
    return "";
}

} // namespace

InvoicePreviewScreen::InvoicePreviewScreen(InvoicePreviewData data, QWidget* parent)
    : QWidget(parent)
    , data_(std::move(data))
{
    setObjectName(QStringLiteral("invoicePreviewScreen"));
    setAutoFillBackground(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setProperty("role", QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 16, 0);
    QToolButton* closeButton = DocumentPageControls::action(bar, "invoicePreviewClose", kCloseIcon, QStringLiteral("Close"));
    connect(closeButton, &QToolButton::clicked, this, [this] { close(false); });
    barRow->addWidget(closeButton);
    auto* title = new PlainLabel(QStringLiteral("Preview ") + data_.title, bar);
    title->setObjectName(QStringLiteral("invoicePreviewTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    barRow->addWidget(title, 1);
    v->addWidget(bar);

    auto* chipBar = new QHBoxLayout;
    chipBar->setContentsMargins(16, 10, 8, 10);
    chipBar->setSpacing(8);
    auto* chipScroll = new QScrollArea(this);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* chipHolder = new QWidget(chipScroll);
    auto* chipRow = new QHBoxLayout(chipHolder);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    // Chips are stored in the order of ReceiptFormats::all. The loops that set the checked state
    // pair the two by index, so that order must be kept.
    for (ReceiptFormat format : ReceiptFormats::all) {
        auto* chip = new QPushButton(ReceiptFormats::label(format), chipHolder);
        chip->setObjectName(QString::fromLatin1(chipName(format)));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: palette(window-text); border: 1px solid #CBD5E1; "
            "border-radius: 16px; padding: 0px 14px; min-height: 32px; }"
            "QPushButton:checked { background: #10B981; color: white; border-color: #10B981; font-weight: 700; }"));
        connect(chip, &QPushButton::clicked, this, [this, format] { selectFormat(format); });
        chips_.push_back(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    chipScroll->setWidget(chipHolder);
    // Measured after the chips are in the row, as the size hint depends on them.
    chipScroll->setFixedHeight(chipHolder->sizeHint().height() + 4);
    chipBar->addWidget(chipScroll, 1);
    QToolButton* directPrint = DocumentPageControls::action(this, "directPrintAction", kPrintIcon, QStringLiteral("Direct print"));
    QToolButton* dispatchAction =
        DocumentPageControls::action(this, "dispatchShareAction", kShareIcon, QStringLiteral("Dispatch & Share"));
    chipBar->addWidget(directPrint);
    chipBar->addWidget(dispatchAction);
    v->addLayout(chipBar);

    previewArea_ = new QVBoxLayout;
    previewArea_->setContentsMargins(0, 0, 0, 0);
    v->addLayout(previewArea_, 1);

    QWidget* foot = DocumentPageControls::footBar(this);
    auto* footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(16, 12, 16, 12);
    footColumn->setSpacing(10);
    QPushButton* dispatch = DocumentPageControls::outlinedButton(QStringLiteral("Dispatch / Share"), kShareIcon, foot);
    dispatch->setObjectName(QStringLiteral("dispatchShareButton"));
    footColumn->addWidget(dispatch);
    auto* decisions = new QHBoxLayout;
    decisions->setSpacing(12);
    QPushButton* edit = DocumentPageControls::outlinedButton(QStringLiteral("Edit Cart"), 0, foot);
    edit->setObjectName(QStringLiteral("editCartButton"));
    // In button text a single ampersand marks a shortcut key, so it is doubled to appear as one.
    QPushButton* confirm = DocumentPageControls::primaryButton(QStringLiteral("Confirm && Complete Sale"), 0, foot);
    confirm->setObjectName(QStringLiteral("confirmSaleButton"));
    decisions->addWidget(edit, 1);
    decisions->addWidget(confirm, 2);
    footColumn->addLayout(decisions);
    v->addWidget(foot);

    auto printNow = [this] { startDetached(print(), "InvoicePreview.print"); };
    connect(directPrint, &QToolButton::clicked, this, printNow);
    connect(dispatchAction, &QToolButton::clicked, this, &InvoicePreviewScreen::openDispatch);
    connect(dispatch, &QPushButton::clicked, this, &InvoicePreviewScreen::openDispatch);
    connect(edit, &QPushButton::clicked, this, [this] { close(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { close(true); });

    // Runs last because it needs previewArea_ and the filled chips_; it also checks the chip of
    // the initial format.
    rebuildPreview();
}

// The chips are checkable but not exclusive, so clicking the current one unchecks it. The loop
// below therefore runs even when the format is unchanged and checks it again, while the costlier
// rebuild is skipped.
void InvoicePreviewScreen::selectFormat(ReceiptFormat format)
{
    const bool changed = format != format_;
    format_ = format;
    if (changed)
        rebuildPreview();
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(ReceiptFormats::all[i] == format_);
}

// Takes its arguments by value: they are copied into the coroutine's frame and stay valid after
// the wait, even if the caller or the screen is gone.
QCoro::Task<QByteArray> InvoicePreviewScreen::receiptBytes(InvoicePreviewData data, ReceiptFormat format)
{
    // Let the spinner show before the page is laid out.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return ReceiptPdf::build(data, format);
}

void InvoicePreviewScreen::rebuildPreview()
{
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(ReceiptFormats::all[i] == format_);
    // The producer captures copies rather than this, so it does not depend on the screen or on a
    // later change of format.
    const InvoicePreviewData data = data_;
    const ReceiptFormat format = format_;
    PdfPagesView::Producer producer = [data, format] { return receiptBytes(data, format); };
    PdfPagesView::Fallback fallback = [] {
        auto* error = new PlainLabel(QStringLiteral("Document preview could not be generated."));
        error->setObjectName(QStringLiteral("receiptPreviewError"));
        error->setAlignment(Qt::AlignCenter);
        return static_cast<QWidget*>(error);
    };
    auto* next = new PdfPagesView(std::move(producer), ReceiptFormats::isRoll(format) ? 400 : 794, std::move(fallback), this);
    next->setObjectName(QStringLiteral("receiptPreview_") + ReceiptFormats::label(format));
    // On the first call pages_ is still null, as there is no earlier view to replace. pages_ is
    // updated only afterwards, because the swap needs the old pointer.
    DocumentPageControls::swapView(previewArea_, pages_, next);
    pages_ = next;
}

// Lays the receipt out afresh instead of taking bytes from the view, so it can run before the
// preview is ready. An exception from the layout or the printer ends up in a snack bar.
QCoro::Task<void> InvoicePreviewScreen::print()
{
    QPointer<InvoicePreviewScreen> self(this);
    // Copied before the first wait, so choosing another chip meanwhile cannot pair the bytes of
    // one format with the page setup of another.
    const InvoicePreviewData data = data_;
    const ReceiptFormat format = format_;
    // A title of "Invoice" gives "INVOICE-PREVIEW.pdf" as the name handed to SafeFileName::from.
    const QString jobName = SafeFileName::from(data.title.toUpper() + QStringLiteral("-PREVIEW.pdf"), QStringLiteral("PREVIEW.pdf"));
    try {
        const QByteArray bytes = co_await receiptBytes(data, format);
        if (!self)
            co_return;
        co_await DocumentPrinter::current().printPdf(bytes, ReceiptFormats::pdfFormat(format), jobName);
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(self, QStringLiteral("Print error: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught error alike, so the signal means that the attempt
    // ended, not that paper came out.
    if (self)
        Q_EMIT printFinished();
}

void InvoicePreviewScreen::openDispatch()
{
    UnifiedDocumentDispatchData document = data_.toDispatchData();
    QPointer<InvoicePreviewScreen> self(this);
    // The dispatch sheet runs detached and may call this later; the QPointer makes the call do
    // nothing once the screen is gone.
    document.onPreview = [self] {
        if (self)
            startDetached(self->print(), "InvoicePreview.print");
    };
    document.showPreview = true;
    startDetached(showUnifiedDocumentDispatchSheet(this, std::move(document)), "InvoicePreview.dispatch");
}

// An empty optional pops with an invalid QVariant, which showInvoicePreview() reads as no
// decision. Without a navigator, or with nothing to pop, the call does nothing.
void InvoicePreviewScreen::close(std::optional<bool> result)
{
    AppNavigator* navigator = AppNavigator::of(this);
    if (navigator && navigator->canPop())
        navigator->pop(result ? QVariant(*result) : QVariant());
}

QCoro::Task<std::optional<bool>> showInvoicePreview(QWidget* context, InvoicePreviewData data)
{
    AppNavigator* navigator = AppNavigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    const QVariant result = co_await navigator->pushForResult(new InvoicePreviewScreen(std::move(data)));
    // The type is tested first because toBool() on an invalid QVariant also gives false, and
    // leaving without a decision would then look like "Edit Cart". A QVariant of false passes the
    // test and comes back as false; an invalid one comes back as none.
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}
