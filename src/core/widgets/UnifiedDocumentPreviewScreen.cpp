/*
 * Builds a full-page document preview with three paper-format chips and runs printing and sharing
 * from it. The selected chip index is the shared state: it becomes a format string, which picks
 * the page width, the server path, the paper and the fallback card. Choosing another chip replaces
 * the pages view, and the new view receives a producer that fetches the bytes and a fallback that
 * draws a card. Viewing and printing both try the server's PDF first and the locally built layout
 * second, but a print fetches its own copy. Sharing hands a modified copy of the document data to
 * the dispatch sheet.
 */
#include "core/widgets/UnifiedDocumentPreviewScreen.h"

#include "core/api/ApiClient.h"
#include "core/documents/DocumentPageFormat.h"
#include "core/documents/LocalDocumentPdf.h"
#include "core/services/widgets/DocumentPrinter.h"
#include "core/utils/Detached.h"
#include "core/utils/SafeFileName.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DocumentFallbackCard.h"
#include "core/widgets/DocumentPageControls.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PdfPagesView.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/UnifiedDocumentDispatchSheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kShareIcon = 0xe80d;

// The order must follow thermal80Index, a4Index and thermal58Index, because the constructor pairs
// label i with chip i and a click passes i to selectFormat.
const char* const kChipLabels[] = {"Thermal 80mm", "Standard A4", "Thermal 58mm"};

// Width handed to the pages view. A format that is neither "58mm" nor "a4" gets the 80 mm width,
// matching the default of formatValue.
int pageWidthFor(const QString& format)
{
    if (format == u"58mm")
        return 320;
    if (format == u"a4")
        return 794;
    return 400;
}

} // namespace

UnifiedDocumentPreviewScreen::UnifiedDocumentPreviewScreen(ApiClient& api, UnifiedDocumentDispatchData data,
                                                           int initialFormatIndex, QWidget* parent)
    : QWidget(parent)
    , api_(&api)
    , data_(std::move(data))
    , selectedFormatIndex_(initialFormatIndex)
{
    setObjectName(QStringLiteral("unifiedDocumentPreviewScreen"));
    setAutoFillBackground(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = new PageTitleBar(data_.displayTitle(), this);
    // The title bar's layout must be a QHBoxLayout: the cast yields null for any other kind, and
    // both actions are added through it.
    auto* barRow = qobject_cast<QHBoxLayout*>(bar->layout());
    QToolButton* share = DocumentPageControls::action(bar, "previewShareAction", kShareIcon, QStringLiteral("Share Document"));
    QToolButton* print = DocumentPageControls::action(bar, "previewPrintAction", glyph::print, QStringLiteral("Print"));
    barRow->addWidget(share);
    barRow->addWidget(print);
    v->addWidget(bar);

    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(16, 12, 16, 12);
    chipRow->setSpacing(8);
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QPushButton(QString::fromLatin1(kChipLabels[i]), this);
        chip->setObjectName(QStringLiteral("formatChip%1").arg(i));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton { background: #E5E7EB; color: #374151; border: none; border-radius: 18px; padding: 0px 12px; "
            "min-height: 36px; }"
            "QPushButton:checked { background: #10B981; color: white; font-weight: 700; }"));
        connect(chip, &QPushButton::clicked, this, [this, i] { selectFormat(i); });
        chips_[i] = chip;
        chipRow->addWidget(chip, 1);
    }
    v->addLayout(chipRow);

    previewArea_ = new QVBoxLayout;
    previewArea_->setContentsMargins(0, 0, 0, 0);
    v->addLayout(previewArea_, 1);

    QWidget* foot = DocumentPageControls::footBar(this);
    auto* footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(16, 10, 16, 10);
    footRow->setSpacing(12);
    QPushButton* shareButton = DocumentPageControls::outlinedButton(QStringLiteral("Share"), kShareIcon, foot);
    shareButton->setObjectName(QStringLiteral("previewShareButton"));
    QPushButton* printButton = DocumentPageControls::primaryButton(QStringLiteral("Print Now"), glyph::print, foot);
    printButton->setObjectName(QStringLiteral("previewPrintButton"));
    footRow->addWidget(shareButton, 1);
    footRow->addWidget(printButton, 1);
    v->addWidget(foot);

    // The title bar action and the foot button share one lambda, so both entries behave the same.
    // Each click starts the coroutine detached, as a slot cannot await it.
    auto printNow = [this] { startDetached(handlePrint(), "DocumentPreview.print"); };
    auto shareNow = [this] { startDetached(handleShare(), "DocumentPreview.share"); };
    connect(print, &QToolButton::clicked, this, printNow);
    connect(printButton, &QPushButton::clicked, this, printNow);
    connect(share, &QToolButton::clicked, this, shareNow);
    connect(shareButton, &QPushButton::clicked, this, shareNow);

    // An initial index outside 0 to 2 falls back to the 80 mm roll, so 5 becomes 0. This has to
    // happen before the first build, which reads the index.
    if (selectedFormatIndex_ < 0 || selectedFormatIndex_ > 2)
        selectedFormatIndex_ = thermal80Index;
    // Comes last because rebuildPreview uses the chips and previewArea_ created above. On this
    // first call pages_ is still null, so there is no old view to replace.
    rebuildPreview();
}

// These strings are compared literally in pageWidthFor and rebuildPreview, so a changed spelling
// must be changed there too. A renamed "58mm" alone would get the 400 width and lose the narrow
// card.
QString UnifiedDocumentPreviewScreen::formatValue(int index)
{
    if (index == a4Index)
        return QStringLiteral("a4");
    if (index == thermal58Index)
        return QStringLiteral("58mm");
    return QStringLiteral("80mm");
}

void UnifiedDocumentPreviewScreen::selectFormat(int index)
{
    // Normalised before the comparison below, so index 9 while chip 0 is selected counts as no
    // change.
    if (index < 0 || index > 2)
        index = thermal80Index;
    const bool changed = index != selectedFormatIndex_;
    selectedFormatIndex_ = index;
    // A checkable button flips its own state before clicked arrives. Clicking the selected chip 1
    // again therefore unchecks it; the index is unchanged, so the loop checks it again and the
    // loaded preview stays.
    if (changed)
        rebuildPreview();
    else
        for (int i = 0; i < 3; ++i)
            chips_[i]->setChecked(i == selectedFormatIndex_);
}

void UnifiedDocumentPreviewScreen::rebuildPreview()
{
    for (int i = 0; i < 3; ++i)
        chips_[i]->setChecked(i == selectedFormatIndex_);
    const QString format = formatValue(selectedFormatIndex_);
    // The two callbacks capture copies and a guarded client pointer instead of this, so they do
    // not depend on the screen's members when they run later.
    QPointer<ApiClient> api = api_;
    const UnifiedDocumentDispatchData data = data_;
    PdfPagesView::Producer producer = [api, data, format] { return documentBytes(api, data, format); };
    PdfPagesView::Fallback fallback = [data, format]() -> QWidget* {
        if (format == u"a4")
            return DocumentFallbackCard::a4Card(data);
        return DocumentFallbackCard::thermalMonospaceCard(data, format == u"58mm");
    };
    auto* next = new PdfPagesView(std::move(producer), pageWidthFor(format), std::move(fallback), this);
    // Keyed by document and format: another chip produces the document anew.
    next->setObjectName(QStringLiteral("preview_") + data_.documentId + u'_' + format);
    // Needs the old view in pages_ as well as the new one, so the member is updated only
    // afterwards.
    DocumentPageControls::swapView(previewArea_, pages_, next);
    pages_ = next;
}

QCoro::Task<QByteArray> UnifiedDocumentPreviewScreen::downloadPdf(ApiClient& api, UnifiedDocumentDispatchData data,
                                                                 QString format)
{
    const QString path = data.pdfPathForFormat(format);
    // Absolute paths and paths relative to the client's base go through different client calls;
    // the data class decides which kind this is.
    if (UnifiedDocumentDispatchData::isPdfPathAbsoluteFor(path))
        co_return co_await api.getBytesAbsolute(path);
    co_return co_await api.getBytes(path);
}

QCoro::Task<QByteArray> UnifiedDocumentPreviewScreen::documentBytes(QPointer<ApiClient> api,
                                                                   UnifiedDocumentDispatchData data, QString format)
{
    QByteArray bytes;
    if (api) {
        try {
            bytes = co_await downloadPdf(*api, data, format);
        } catch (const std::exception& e) {
            // Silent: the client's own layout takes the server's place.
            qDebug().noquote() << "DocumentPreview.download error:" << e.what();
        }
    }
    // A destroyed client, a failed download and an empty reply all arrive here with no bytes, so
    // this one check covers the three cases.
    if (bytes.isEmpty())
        bytes = LocalDocumentPdf::build(data, format);
    co_return bytes;
}

// Members are copied into locals before the first co_await, because the screen may be closed while
// the download or the print is pending. After that point it is reached only through self. The
// format is fixed at the start too, so switching chips meanwhile does not alter a running print.
QCoro::Task<void> UnifiedDocumentPreviewScreen::handlePrint()
{
    QPointer<UnifiedDocumentPreviewScreen> self(this);
    const QString format = formatValue(selectedFormatIndex_);
    const DocumentPageFormat paper = DocumentPageFormat::forValue(format);
    const QString jobName = SafeFileName::from(data_.displayTitle() + QStringLiteral(".pdf"), QStringLiteral("document.pdf"));
    const UnifiedDocumentDispatchData data = data_;
    QPointer<ApiClient> api = api_;
    DocumentPrinter& printer = DocumentPrinter::current();

    // The print always downloads anew: what the view shows may be older than the server's copy.
    bool printed = false;
    if (api) {
        try {
            const QByteArray bytes = co_await downloadPdf(*api, data, format);
            if (!bytes.isEmpty()) {
                co_await printer.printPdf(bytes, paper, jobName);
                // Set only after printPdf completes. An exception from the download or from the
                // printing itself leaves it false, and the local layout is then printed.
                printed = true;
            }
        } catch (const std::exception& e) {
            qDebug().noquote() << "DocumentPreview.print error:" << e.what();
        }
    }
    // The second attempt stands outside the catch block because C++ does not allow co_await inside
    // a handler; the flag carries the outcome here. The first failure is only logged, while a
    // failure of this attempt is shown to the user if the screen still exists.
    if (!printed) {
        try {
            const QByteArray local = LocalDocumentPdf::build(data, format);
            co_await printer.printPdf(local, paper, jobName);
        } catch (const std::exception& e) {
            if (self)
                showSnackBar(self, QStringLiteral("Print error: ") + QString::fromUtf8(e.what()));
        }
    }
    // Emitted after a reported failure as well as after a success, so it marks the end of the
    // attempt and not its result.
    if (self)
        Q_EMIT printFinished();
}

QCoro::Task<void> UnifiedDocumentPreviewScreen::handleShare()
{
    QPointer<UnifiedDocumentPreviewScreen> self(this);
    // Changes are made on a copy, so data_ keeps its own preview settings. The replaced preview
    // action goes back on the navigator instead of opening another preview from this one.
    UnifiedDocumentDispatchData copy = data_;
    copy.showPreview = true;
    copy.onPreview = [self] {
        if (!self)
            return;
        // The canPop check keeps the navigator's last page from being popped.
        if (AppNavigator* navigator = AppNavigator::of(self); navigator && navigator->canPop())
            navigator->pop();
    };
    // If the client has been destroyed, data() gives null and the sheet takes the shared client.
    co_await showUnifiedDocumentDispatchSheet(this, std::move(copy), api_.data());
}
