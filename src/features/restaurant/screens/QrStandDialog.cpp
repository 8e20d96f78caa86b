/*
 * Shows a table's QR stand as a card and turns that same card into a PDF page to print or a PNG to
 * save. The constructor builds the card and its two buttons, or just a notice when the table has
 * no ordering address. print and saveImage follow one path: mark the dialog busy, capture the
 * card, encode it, await the platform service, then clear the busy state and show a failure if
 * there was one. Both must cope with the dialog being destroyed while they wait.
 */
#include "features/restaurant/screens/QrStandDialog.h"

#include "core/services/widgets/DocumentPrinter.h"
#include "core/services/widgets/FileSaver.h"
#include "core/utils/Detached.h"
#include "core/utils/QrCodeImage.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/restaurant/QrStandPdf.h"

#include <QBuffer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kClose = 0xe5cd; // close
constexpr char16_t kSave = 0xe80d;  // share
const QColor kStandGreen(0x2E, 0x7D, 0x32);
const QColor kLightGreen(0xA5, 0xD6, 0xA7);

// Wraps long text, so a long business name grows downwards and does not widen the fixed-width
// card.
QLabel* centred(const QString& text, QWidget* parent, int pixelSize, bool bold, const QColor& colour)
{
    auto* label = new PlainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour.name()));
    return label;
}

} // namespace

QrStandDialog::QrStandDialog(const DiningTableModel& table, const QString& businessName, QWidget* parent)
    : QWidget(parent), table_(table)
{
    setObjectName(QStringLiteral("qrStandDialog"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* title = new PlainLabel(this);
    title->setTextFormat(Qt::RichText);
    // The title is rich text, so the table number is escaped first: a number such as A<1 becomes
    // A&lt;1 and is shown as typed, not read as markup.
    title->setText(QStringLiteral("Stand: <b>%1</b>").arg(table.tableNumber.toHtmlEscaped()));
    title->setObjectName(QStringLiteral("qrStandTitle"));
    QFont tf = title->font();
    tf.setPixelSize(17);
    title->setFont(tf);
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("qrStandClose"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(MaterialIcon::themed(kClose, ThemeInk::strongText, 22));
    connect(close, &QToolButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    header->addWidget(close);
    column->addLayout(header);

    // An absent address and an empty one are treated alike.
    const QString address = table.qrOrderUrl.value_or(QString());
    if (address.isEmpty()) {
        auto* none = new PlainLabel(QStringLiteral("No QR code is available for this table yet."), this);
        none->setObjectName(QStringLiteral("qrStandMissing"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        column->addWidget(none);
        column->addStretch(1);
        // Leaves card_, print_ and save_ null. captureCard and setBusy test for that, so print and
        // saveImage end quietly on such a dialog.
        return;
    }

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("qrStandCard"));
    // The fixed width also settles the picture's width: 260 at captureScale 3 gives 780 pixels,
    // whatever the size of the window.
    card_->setFixedWidth(cardWidth);
    // The rule names the card's object name, so the border and radius apply to the card and not to
    // the labels inside it.
    card_->setStyleSheet(QStringLiteral("#qrStandCard { background: white; border: 2px solid %1; border-radius: 14px; }")
                             .arg(kLightGreen.name()));
    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(16, 18, 16, 18);
    cardColumn->setSpacing(10);
    cardColumn->addWidget(centred(businessName, card_, 17, true, Qt::black));
    auto* pill = centred(table.tableNumber, card_, 14, true, Qt::white);
    pill->setObjectName(QStringLiteral("qrStandPill"));
    // Replaces the whole style sheet set by centred, which is why the text colour is given again.
    pill->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 12px; padding: 4px 16px;").arg(kStandGreen.name()));
    auto* pillRow = new QHBoxLayout;
    pillRow->addStretch(1);
    pillRow->addWidget(pill);
    pillRow->addStretch(1);
    cardColumn->addLayout(pillRow);
    cardColumn->addWidget(centred(QStringLiteral("SCAN TO VIEW MENU & ORDER"), card_, 11, true, QColor(0x61, 0x61, 0x61)));
    auto* code = new PlainLabel(card_);
    code->setObjectName(QStringLiteral("qrStandCode"));
    code->setFixedSize(codeSide, codeSide);
    // Drawn at the capture's scale, so the printed stand has sharp modules.
    QPixmap codePicture = QPixmap::fromImage(QrCodeImage::render(address, codeSide * captureScale, codeMargin * captureScale));
    // The picture is 160 * 3 = 480 pixels wide; a ratio of 3 makes it fill the 160-pixel label
    // exactly. Without it the label would show just a part of the code.
    codePicture.setDevicePixelRatio(captureScale);
    code->setPixmap(codePicture);
    code->setStyleSheet(QStringLiteral("background: white; border: none;"));
    auto* codeRow = new QHBoxLayout;
    codeRow->addStretch(1);
    codeRow->addWidget(code);
    codeRow->addStretch(1);
    cardColumn->addLayout(codeRow);
    cardColumn->addWidget(centred(QStringLiteral("Point your phone's camera at the QR code above.\n"
                                                 "Browse our digital menu & order directly from your table!"),
                                  card_, 10, false, QColor(0x75, 0x75, 0x75)));
    auto* cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(card_);
    cardRow->addStretch(1);
    column->addLayout(cardRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    print_ = new QPushButton(MaterialIcon::themed(glyph::print, ThemeInk::primary, 18), QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("qrStandPrint"));
    print_->setMinimumHeight(40);
    print_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 10px; color: %1; padding: 0 16px; }")
                              .arg(theme.colorScheme().primary.name()));
    // print is a coroutine and a click handler cannot await it, so it is started detached; it
    // reports its own failures in a snack bar.
    connect(print_, &QPushButton::clicked, this, [this] { startDetached(print(), "QrStandDialog print"); });
    save_ = new QPushButton(MaterialIcon::themed(kSave, ThemeInk::onPrimary, 18), QStringLiteral("Share / Download"), this);
    save_->setObjectName(QStringLiteral("qrStandSave"));
    save_->setMinimumHeight(40);
    save_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: 0 16px; }"
                                        " QPushButton:disabled { background: %3; }")
                             .arg(theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name(), theme.border().name()));
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(saveImage(), "QrStandDialog save"); });
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

QCoro::Task<void> QrStandDialog::open(QWidget* context, DiningTableModel table, QString businessName)
{
    // The builder holds copies of the table and name, so it does not lean on the caller's objects.
    const AdaptiveSheetBuilder builder = [table, businessName](QWidget* frame) -> QWidget* {
        return new QrStandDialog(table, businessName, frame);
    };
    co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, 420);
}

// Paints the live widget into an off-screen image, so the printed and saved stand match what is
// shown. Callers must handle a null image, which comes back when there is no card or it is not
// visible.
QImage QrStandDialog::captureCard() const
{
    if (!card_ || !card_->isVisible())
        return {};
    QImage image(card_->size() * captureScale, QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so the painter works in the card's logical coordinates while filling
    // three times as many pixels each way.
    image.setDevicePixelRatio(captureScale);
    // The image starts undefined; clearing it to transparent keeps the area outside the rounded
    // corners clear.
    image.fill(Qt::transparent);
    card_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    // Back to 1 so that later users see the plain pixel size, 780 wide, and not a 260-wide image
    // at high density.
    image.setDevicePixelRatio(1);
    return image;
}

// Both buttons are disabled together, so a click cannot start a save while a print is waiting, or
// the reverse. The pointers are null on a dialog without a QR code.
void QrStandDialog::setBusy(bool busy)
{
    busy_ = busy;
    if (print_)
        print_->setEnabled(!busy);
    if (save_)
        save_->setEnabled(!busy);
}

QCoro::Task<void> QrStandDialog::print()
{
    setBusy(true);
    // Captured before the first suspension, while the card is certain to exist; from here on the
    // job works from this image.
    const QImage card = captureCard();
    if (card.isNull()) {
        setBusy(false);
        co_return;
    }
    // The dialog can be closed during the await, and this would then dangle. The guard turns null
    // in that case and is tested before any member is touched again.
    QPointer<QrStandDialog> self(this);
    const QByteArray pdf = QrStandPdf::fromImage(card);
    const QString job = QrStandPdf::pdfName(table_.tableNumber);
    // Kept until after the guard test, so success and failure share the same clean-up and no snack
    // bar is shown on a destroyed dialog.
    std::optional<QString> failure;
    try {
        co_await DocumentPrinter::current().printPdf(pdf, QrStandPdf::pageFormat(), job);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Nothing below may run without the dialog: setBusy and showSnackBar both use it.
    if (!self)
        co_return;
    setBusy(false);
    if (failure)
        showSnackBar(this, *failure, snackColors::failure());
}

// Same steps and same guard as print, with a PNG in place of the PDF.
QCoro::Task<void> QrStandDialog::saveImage()
{
    setBusy(true);
    const QImage card = captureCard();
    if (card.isNull()) {
        setBusy(false);
        co_return;
    }
    QPointer<QrStandDialog> self(this);
    QByteArray png;
    // The buffer writes into png, so the picture is fully encoded in memory before the save begins
    // and no widget is needed while it runs.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    card.save(&buffer, "PNG");
    // The name is built before the await because it reads table_, a member that goes with the
    // dialog.
    const QString name = QrStandPdf::pngName(table_.tableNumber);
    std::optional<QString> failure;
    try {
        co_await FileSaver::current().saveFile(name, png, QStringLiteral("PNG image (*.png)"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure)
        showSnackBar(this, *failure, snackColors::failure());
}
