/*
 * Obtains a branding image and shows the tile that asks for one. The static pick() is a coroutine
 * that waits for the camera or the file dialog and returns bytes with a file name; it does not
 * touch any tile. The tile itself only emits requests when its buttons are clicked, and shows
 * whatever setState() is given. Its owner therefore connects the two, calling setState() as the
 * work starts and ends.
 */
#include "features/settings/widgets/BrandImagePicker.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/SduiDevices.h"
#include "core/services/OpenFileDialog.h"
#include "core/utils/BoundedFileRead.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/CameraCapture.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr char16_t kCamera = 0xe3b0;   // photo_camera
constexpr char16_t kGallery = 0xe3b6;  // photo_library
constexpr char16_t kDelete = 0xe872;   // delete
constexpr char16_t kImage = 0xe3f4;    // image

// Looked up at each use; empty when there are no providers or no API client.
QString serverAddress()
{
    const AppProviders* providers = AppProviders::current();
    return providers && providers->api() ? providers->api()->baseUrl : QString();
}

// A picture as JPEG at the quality the branding images are sent with.
QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(BrandImagePicker::jpegQuality);
    // JPEG has no transparency, so the image is first converted to a format without an alpha
    // channel. A failed write throws with the writer's reason, so the function never returns a
    // half-written picture as a result.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw std::runtime_error(("The picture could not be prepared: " + writer.errorString()).toStdString());
    return bytes;
}

// Goes by the name alone and takes the part after the last dot: "logo.final.JPG" counts as JPEG, a
// JPEG file named "logo.png" does not.
bool isJpegName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
}

} // namespace

QCoro::Task<std::optional<BrandImagePicker::PickedImage>> BrandImagePicker::pick(QWidget* context, bool camera)
{
    // The two sources share only the result type: the camera gives a decoded image that must be
    // encoded and named here, while a file brings its own bytes and name. `context` is used for
    // the camera only.
    if (camera) {
        CameraCapture& device = SduiDevices::camera();
        const std::optional<QImage> photo = co_await device.capture(context);
        if (!photo)
            co_return std::nullopt;
        // A captured photo has no file name, so one is made from the local time, exact to the
        // second.
        const QString name = QStringLiteral("photo-%1.jpg")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        co_return PickedImage{jpeg(*photo), name};
    }
    OpenFileDialog& dialog = SduiDevices::openFileDialog();
    const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("ico"),
                                 QStringLiteral("svg")};
    const QString title = QStringLiteral("Choose an image");
    const std::optional<QString> path = co_await dialog.choosePath(title, extensions);
    if (!path)
        co_return std::nullopt;
    // The limit, 10 * 1024 * 1024 = 10485760 bytes, is handed to the reader and applies to the
    // file as stored, before any re-encoding below.
    BoundedFileRead file = BoundedFileRead::read(*path, maxFileBytes);
    // Tested ahead of the general failure so that this case gets its own wording.
    if (file.outcome == BoundedFileRead::Outcome::tooLarge)
        throw std::runtime_error("The image is larger than 10 MB.");
    if (!file.ok())
        throw std::runtime_error(file.error.toStdString());
    const QString name = QFileInfo(*path).fileName();
    // Photos are sent at the quality a camera photo gets; other formats (a favicon's transparency) as they are.
    if (isJpegName(name)) {
        // A file named as JPEG that cannot be decoded keeps its original bytes and is returned
        // unchanged instead of failing the pick.
        const QImage image = QImage::fromData(file.bytes);
        if (!image.isNull())
            file.bytes = jpeg(image);
    }
    co_return PickedImage{file.bytes, name};
}

BrandImagePicker::BrandImagePicker(const QString& name, const QString& label, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new PlainLabel(label, this);
    QFont font = caption->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    caption->setFont(font);
    column->addWidget(caption);

    preview_ = new QStackedWidget(this);
    preview_->setObjectName(name + QStringLiteral("Preview"));
    preview_->setFixedSize(72, 72);
    preview_->setStyleSheet(QStringLiteral("QStackedWidget { background: %1; border-radius: 10px; }")
                                .arg(theme.border().name()));
    empty_ = new PlainLabel(preview_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setPixmap(MaterialIcon::pixmap(kImage, theme.secondaryText(), 28));
    // The order of insertion matters: the outline icon is page 0, the loading indicator page 1 and
    // the image page 2.
    preview_->addWidget(empty_);
    // No member points to the indicator, so setState() selects it by index 1. Inserting a page
    // before it would make the busy state show the wrong one.
    preview_->addWidget(new LoadingIndicator(preview_));
    // Starts without a path or server address; setState() supplies both when there is an image to
    // show.
    image_ = new AppNetworkImage(QString(), QString(), 72, 72, ImageFit::cover, kImage, Qt::AlignCenter, preview_);
    preview_->addWidget(image_);
    column->addWidget(preview_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // Captures by reference, which holds because it is called only within this constructor.
    auto button = [&](const QString& suffix, char16_t icon, const QColor& colour, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name + suffix);
        b->setIcon(MaterialIcon::icon(icon, colour, 20));
        b->setToolTip(plainToolTip(tip));
        b->setAutoRaise(true);
        buttons->addWidget(b);
        return b;
    };
    const AppLocalizations l10n = AppLocalizations::current();
    camera_ = button(QStringLiteral("Camera"), kCamera, theme.secondaryText(), l10n.camera());
    gallery_ = button(QStringLiteral("Gallery"), kGallery, theme.secondaryText(), l10n.gallery());
    remove_ = button(QStringLiteral("Remove"), kDelete, QColor(0xDC, 0x26, 0x26), l10n.remove());
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(camera_, &QToolButton::clicked, this, [this] { Q_EMIT pickRequested(true); });
    connect(gallery_, &QToolButton::clicked, this, [this] { Q_EMIT pickRequested(false); });
    connect(remove_, &QToolButton::clicked, this, &BrandImagePicker::removeRequested);
    // Gives a new tile a defined state: outline icon, both pick buttons enabled, remove button
    // hidden.
    setState(std::nullopt, false, false);
}

// Busy wins over the address: the indicator is shown and the image keeps its former path until a
// later call. With busy off, a missing and an empty address are treated alike.
void BrandImagePicker::setState(const std::optional<QString>& address, bool busy, bool removable)
{
    if (busy) {
        preview_->setCurrentIndex(1);
    } else if (address && !address->isEmpty()) {
        // The server address is read again on each call, so the image uses the one in force now
        // and not the one from when the tile was built.
        image_->setPath(*address, serverAddress());
        preview_->setCurrentWidget(image_);
    } else {
        preview_->setCurrentWidget(empty_);
    }
    camera_->setEnabled(!busy);
    gallery_->setEnabled(!busy);
    // Visibility and enabling are separate: during an upload a removable image keeps its delete
    // button in place, only greyed out, so the row does not shift.
    remove_->setVisible(removable);
    remove_->setEnabled(!busy);
}
