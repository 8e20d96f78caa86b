#include "features/pos/screens/InvoicePreviewScreen.h"

#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/services/widgets/DocumentPrinter.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PdfPagesView.h"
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
    const QColor ink = currentTheme().strongText();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setProperty("role", QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 16, 0);
    auto* closeButton = new QToolButton(bar);
    closeButton->setObjectName(QStringLiteral("invoicePreviewClose"));
    closeButton->setToolTip(QStringLiteral("Close"));
    closeButton->setAutoRaise(true);
    closeButton->setIconSize(QSize(24, 24));
    closeButton->setIcon(MaterialIcon::icon(kCloseIcon, ink, 24));
    connect(closeButton, &QToolButton::clicked, this, [this] { close(false); });
    barRow->addWidget(closeButton);
    auto* title = new QLabel(QStringLiteral("Preview ") + data_.title, bar);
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
    chipScroll->setFixedHeight(chipHolder->sizeHint().height() + 4);
    chipBar->addWidget(chipScroll, 1);
    auto tool = [&](const char* name, char16_t icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setIcon(MaterialIcon::icon(icon, ink, 24));
        button->setCursor(Qt::PointingHandCursor);
        chipBar->addWidget(button);
        return button;
    };
    QToolButton* directPrint = tool("directPrintAction", kPrintIcon, QStringLiteral("Direct print"));
    QToolButton* dispatchAction = tool("dispatchShareAction", kShareIcon, QStringLiteral("Dispatch & Share"));
    v->addLayout(chipBar);

    previewArea_ = new QVBoxLayout;
    previewArea_->setContentsMargins(0, 0, 0, 0);
    v->addLayout(previewArea_, 1);

    auto* foot = new QWidget(this);
    foot->setProperty("role", QStringLiteral("appBar"));
    foot->setAttribute(Qt::WA_StyledBackground);
    auto* footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(16, 12, 16, 12);
    footColumn->setSpacing(10);
    auto* dispatch = new QPushButton(MaterialIcon::icon(kShareIcon, ink, 18), QStringLiteral("Dispatch / Share"), foot);
    dispatch->setObjectName(QStringLiteral("dispatchShareButton"));
    dispatch->setProperty("variant", QStringLiteral("outlined"));
    footColumn->addWidget(dispatch);
    auto* decisions = new QHBoxLayout;
    decisions->setSpacing(12);
    auto* edit = new QPushButton(QStringLiteral("Edit Cart"), foot);
    edit->setObjectName(QStringLiteral("editCartButton"));
    edit->setProperty("variant", QStringLiteral("outlined"));
    auto* confirm = new QPushButton(QStringLiteral("Confirm && Complete Sale"), foot);
    confirm->setObjectName(QStringLiteral("confirmSaleButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #10B981; color: white; border: none; "
                                          "border-radius: 10px; min-height: 44px; padding: 0px 18px; font-weight: 700; }"));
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

    rebuildPreview();
}

void InvoicePreviewScreen::selectFormat(ReceiptFormat format)
{
    const bool changed = format != format_;
    format_ = format;
    if (changed)
        rebuildPreview();
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(ReceiptFormats::all[i] == format_);
}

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
    if (pages_) {
        previewArea_->removeWidget(pages_);
        pages_->deleteLater();
    }
    const InvoicePreviewData data = data_;
    const ReceiptFormat format = format_;
    PdfPagesView::Producer producer = [data, format] { return receiptBytes(data, format); };
    PdfPagesView::Fallback fallback = [] {
        auto* error = new QLabel(QStringLiteral("Document preview could not be generated."));
        error->setObjectName(QStringLiteral("receiptPreviewError"));
        error->setAlignment(Qt::AlignCenter);
        return static_cast<QWidget*>(error);
    };
    pages_ = new PdfPagesView(std::move(producer), ReceiptFormats::isRoll(format) ? 400 : 794, std::move(fallback), this);
    pages_->setObjectName(QStringLiteral("receiptPreview_") + ReceiptFormats::label(format));
    previewArea_->addWidget(pages_);
}

QCoro::Task<void> InvoicePreviewScreen::print()
{
    QPointer<InvoicePreviewScreen> self(this);
    const InvoicePreviewData data = data_;
    const ReceiptFormat format = format_;
    const QString jobName = data.title.toUpper() + QStringLiteral("-PREVIEW.pdf");
    try {
        const QByteArray bytes = co_await receiptBytes(data, format);
        if (!self)
            co_return;
        co_await DocumentPrinter::current().printPdf(bytes, ReceiptFormats::pdfFormat(format), jobName);
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(self, QStringLiteral("Print error: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        Q_EMIT printFinished();
}

void InvoicePreviewScreen::openDispatch()
{
    UnifiedDocumentDispatchData document = data_.toDispatchData();
    QPointer<InvoicePreviewScreen> self(this);
    document.onPreview = [self] {
        if (self)
            startDetached(self->print(), "InvoicePreview.print");
    };
    document.showPreview = true;
    startDetached(showUnifiedDocumentDispatchSheet(this, std::move(document)), "InvoicePreview.dispatch");
}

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
    if (result.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return result.toBool();
}
