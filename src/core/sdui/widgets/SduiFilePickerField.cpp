/*
 * Shows one attachment slot, either as an upload area or as a card for the attached file, and
 * rebuilds that single child through refresh() when the address or the busy state changes. A click
 * on the area runs showSourceSheet(); a chosen path then goes through uploadFile() and a captured
 * photo through upload(), and both end in send(). send() posts the bytes and writes the returned
 * link into the surrounding form scope under name(). busy_ is the shared gate that turns away a
 * second upload. A guarded self pointer is tested after a wait before members are touched again.
 */
#include "core/sdui/widgets/SduiFilePickerField.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/services/OpenFileDialog.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiFileRules.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiDevices.h"
#include "core/sdui/widgets/SduiFileUploadField.h"
#include "core/utils/BoundedFileRead.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PictureBytes.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/CameraCapture.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Parser = DynamicSchemaParser;

// The document mark's style sheet repeats this colour as rgba(239, 68, 68), so the two have to
// change together.
const QColor kRed(0xEF, 0x44, 0x44);

// Offered unless the description holds the JSON value false.
bool offered(const json::Object& description, std::string_view key)
{
    // A missing key, null, 0 or the text "false" all leave the source on offer.
    const json::Value* value = json::find(description, key);
    return !(value && value->is_bool() && !value->get_bool());
}

// The box that invites the tap before a file is attached: a cloud icon over "Tap to upload" and the hint,
// or a spinner over "Uploading…" while a file is on its way.
class UploadArea : public QAbstractButton {
public:
    // The busy state is fixed for the life of the widget; refresh() builds a new area when it
    // changes.
    UploadArea(bool busy, QString hint, QWidget* parent) : QAbstractButton(parent), busy_(busy), hint_(std::move(hint))
    {
        setObjectName(QStringLiteral("sduiFilePickerArea"));
        setCursor(busy ? Qt::BusyCursor : Qt::PointingHandCursor);
        // A disabled button emits no clicks, so the source sheet can't be opened from here during
        // an upload.
        setEnabled(!busy);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height has to hold the fixed bands of paintEvent(): the icon from 14 to 50, the
        // title from 54 to 76 and the hint from 78 to 118.
        setFixedHeight(124);
        if (busy) {
            auto* ring = new LoadingIndicator(this);
            ring->setRing(24, 3, currentTheme().colorScheme().primary);
            ring->setObjectName(QStringLiteral("sduiFilePickerSpinner"));
            // Provisional geometry; resizeEvent() stretches the spinner over the full width, in
            // about the band where the idle state paints its icon.
            ring->setGeometry(0, 18, 10, 32);
            spinner_ = ring;
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (spinner_)
            spinner_->setGeometry(0, 16, width(), 36);
    }

    void paintEvent(QPaintEvent*) override
    {
        const AppTheme theme = currentTheme();
        const bool dark = Parser::isDark();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The inset keeps the 1.5 pixel pen, which is centred on the outline, from being cut at
        // the widget's edge.
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        p.fillPath(box, dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xF8, 0xFA, 0xFC));
        QPen dashes(dark ? QColor(0x47, 0x55, 0x69) : QColor(0xCB, 0xD5, 0xE1), 1.5, Qt::DashLine);
        p.setPen(dashes);
        p.drawPath(box);
        const QColor muted = theme.secondaryText();
        if (!busy_) {
            p.setFont(MaterialIcon::font(32));
            p.setPen(theme.colorScheme().primary);
            p.drawText(QRect(0, 14, width(), 36), Qt::AlignCenter, MaterialIcon::text(char16_t(0xe2c3) /* cloud_upload */));
        }
        QFont title = font();
        title.setPixelSize(14);
        title.setWeight(QFont::DemiBold);
        p.setFont(title);
        p.setPen(theme.strongText());
        p.drawText(QRect(0, 54, width(), 22), Qt::AlignCenter,
                   Parser::tr(busy_ ? QStringLiteral("Uploading…") : QStringLiteral("Tap to upload")));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(muted);
        p.drawText(QRect(16, 78, width() - 32, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint_);
    }

private:
    bool busy_;
    QString hint_;
    // Null in the idle state, which is why resizeEvent() tests it.
    QWidget* spinner_ = nullptr;
};

// The file attached: a thumbnail (the picture, or a red PDF mark), the name and the kind, and a close button.
QWidget* previewCard(bool isImage, const QString& address, const std::optional<QString>& fileName, const QString& base,
                     bool canRemove, QWidget* parent, const std::function<void()>& onRemove)
{
    const AppTheme theme = currentTheme();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("sduiFilePickerCard"));
    // The selector names this card, so the border doesn't spread to the labels inside it, which a
    // plain QFrame rule could also match.
    card->setStyleSheet(QStringLiteral("QFrame#sduiFilePickerCard { border: 1px solid %1; border-radius: 12px; background: %2; }")
                            .arg(theme.border().name(), theme.surface().name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 6, 10);
    row->setSpacing(12);
    if (isImage) {
        auto* thumb = new AppNetworkImage(address, base, 56, 56, ImageFit::cover, AppNetworkImage::defaultFallbackIcon,
                                          Qt::AlignCenter, card);
        thumb->setObjectName(QStringLiteral("sduiFilePickerThumb"));
        thumb->setFixedSize(56, 56);
        row->addWidget(thumb);
    } else {
        auto* doc = new PlainLabel(card);
        doc->setObjectName(QStringLiteral("sduiFilePickerDocument"));
        doc->setFixedSize(56, 56);
        doc->setAlignment(Qt::AlignCenter);
        doc->setPixmap(MaterialIcon::pixmap(char16_t(0xe415) /* picture_as_pdf */, kRed, 28));
        doc->setStyleSheet(QStringLiteral("background: rgba(239, 68, 68, 0.12); border-radius: 8px; border: none;"));
        row->addWidget(doc);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A file known only by its stored link has no name, because fileName_ is set only after an
    // upload made through this widget.
    const QString title = fileName ? *fileName : Parser::tr(QStringLiteral("Attachment uploaded"));
    auto* name = new PlainLabel(card);
    name->setObjectName(QStringLiteral("sduiFilePickerName"));
    // The label's text gets overwritten by its shortened form, so the whole name is kept aside.
    // Each resize shortens from this property, and a label that grows gets its letters back.
    name->setProperty("fullText", title);
    name->setText(title);
    name->setToolTip(plainToolTip(title));
    // With an ignored width hint, a long name can't widen the card; the layout hands the label
    // whatever room is left.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600; border: none; background: transparent;").arg(theme.strongText().name()));
    auto* kind = new PlainLabel(Parser::tr(isImage ? QStringLiteral("Photo attached") : QStringLiteral("Document attached")), card);
    kind->setObjectName(QStringLiteral("sduiFilePickerKind"));
    kind->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; border: none; background: transparent;").arg(theme.secondaryText().name()));
    texts->addWidget(name);
    texts->addWidget(kind);
    row->addLayout(texts, 1);
    auto* close = new QToolButton(card);
    close->setObjectName(QStringLiteral("sduiFilePickerRemove"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(plainToolTip(Parser::tr(QStringLiteral("Remove"))));
    close->setIcon(MaterialIcon::themed(char16_t(0xe5cd), ThemeInk::secondaryText, 20));
    close->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    close->setEnabled(canRemove);
    // The callback is copied into the handler, since the reference passed in is good only during
    // this call.
    QObject::connect(close, &QToolButton::clicked, card, [onRemove] { onRemove(); });
    row->addWidget(close, 0, Qt::AlignVCenter);
    // Elide the name to the width it gets.
    struct Elide : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize) {
                // The cast holds because this filter is installed on the name label alone.
                auto* l = static_cast<QLabel*>(watched);
                l->setText(l->fontMetrics().elidedText(l->property("fullText").toString(), Qt::ElideRight, l->width()));
            }
            // Returning false lets the label handle the resize itself as well.
            return false;
        }
    };
    // The filter is a child of the label it watches, so both are deleted together.
    name->installEventFilter(new Elide(name));
    return card;
}

// The sources the sheet offers, in order; the sheet closes with the chosen one.
QWidget* sourceSheet(bool camera, bool gallery, bool document, QWidget* frame)
{
    const AppTheme theme = currentTheme();
    auto* content = new QWidget(frame);
    content->setObjectName(QStringLiteral("sduiFileSourceSheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(4);
    // Adds one button whose value is both the end of its object name and the sheet's result. The
    // values "camera", "gallery" and "document" are compared again in showSourceSheet(), so a
    // renamed one has to change in both places.
    auto add = [&](const char* value, char16_t glyph, const QString& text, const QColor& tint) {
        auto* b = new QPushButton(MaterialIcon::icon(glyph, tint, 22), escapeMnemonic(Parser::tr(text)), content);
        b->setObjectName(QStringLiteral("sduiFileSource_") + QLatin1String(value));
        b->setCursor(Qt::PointingHandCursor);
        b->setIconSize(QSize(22, 22));
        b->setMinimumHeight(48);
        b->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; text-align: left; padding: 8px 14px; border: none; border-radius: 10px; font-size: 14px; color: %1; background: transparent; }"
                                        " QPushButton:hover { background: %2; }")
                             .arg(theme.strongText().name(), theme.border().name()));
        const QString result = QLatin1String(value);
        QObject::connect(b, &QPushButton::clicked, content, [content, result] {
            // An empty result closes the sheet with an invalid QVariant, which showSourceSheet()
            // treats as no choice made.
            AdaptiveSheetHost::close(content, result.isEmpty() ? QVariant() : QVariant(result));
        });
        column->addWidget(b);
    };
    const QColor primary = theme.colorScheme().primary;
    if (camera)
        add("camera", char16_t(0xe412) /* photo_camera */, QStringLiteral("Take Photo"), primary);
    if (gallery)
        add("gallery", char16_t(0xe413) /* photo_library */, QStringLiteral("Upload from Gallery"), primary);
    if (document)
        add("document", char16_t(0xe873) /* description */, QStringLiteral("Select PDF / Document"), primary);
    add("", char16_t(0xe5cd) /* close */, QStringLiteral("Cancel"), theme.secondaryText());
    return content;
}

} // namespace

QWidget* SduiFilePickerField::build(QWidget* context, const json::Object& description)
{
    return new SduiFilePickerField(description, context);
}

SduiFilePickerField::SduiFilePickerField(const json::Object& description, QWidget* parent)
    : QWidget(parent), description_(description)
{
    setObjectName(QStringLiteral("sduiFilePicker"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (const json::Value* current = json::find(description, "current_url"))
        address_ = json::textForm(*current);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(8);
    column->addWidget(SduiFileUploadField::heading(this, Parser::tr(json::readString(description, "label", QStringLiteral("Attachment"))),
                                                   QStringLiteral("sduiFilePickerLabel")));
    auto* holder = new QWidget(this);
    stack_ = new QStackedLayout(holder);
    column->addWidget(holder);
    // The first display rests on "current_url" alone; the value stored in the form is looked at in
    // the deferred step below.
    refresh();

    // The scope is looked up on a later pass of the event loop, when the constructor has finished
    // and the caller has had the chance to place the field. With the field as the timer's context,
    // nothing runs if it is deleted before that.
    QTimer::singleShot(0, this, [this] {
        const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
        if (!scope)
            return;
        // Kept as a named string because the string_view below only borrows its characters.
        const std::string key = name().toStdString();
        const json::Value* stored = json::find(scope->formValues(), std::string_view(key));
        const QString link = stored ? json::textForm(*stored) : QString();
        // The form's value wins over the description: with "current_url" a.pdf and a stored b.pdf,
        // the card ends up showing b.pdf. An empty or equal link saves the rebuild.
        if (!link.isEmpty() && link != address_.value_or(QString())) {
            address_ = link;
            refresh();
        }
    });
}

QString SduiFilePickerField::name() const
{
    // The same key serves for reading the stored link, writing a new one and clearing it, so every
    // access goes through this method. Fields without a "name" share the key "attachment" within a
    // scope.
    const json::Value* value = json::find(description_, "name");
    return value ? json::textForm(*value) : QStringLiteral("attachment");
}

bool SduiFilePickerField::currentIsImage() const
{
    // The name of the uploaded file is asked first, since the link a server returns may carry no
    // extension or a different one. With fileName_ "scan.pdf" and a link ending in .jpg, the card
    // shows a document; without a file name, the same link shows a picture.
    const QString own = fileName_ ? SduiFileRules::extensionOf(*fileName_) : QString();
    const QString extension = !own.isEmpty() ? own : SduiFileRules::extensionOf(address_.value_or(QString()));
    return SduiFileRules::imageExtensions().contains(extension);
}

void SduiFilePickerField::refresh()
{
    // Empties the stack before building the one child that fits the current state, so callers set
    // address_, fileName_ and busy_ first and call this last.
    while (QLayoutItem* item = stack_->takeAt(0)) {
        // Out of the tree at once (the close button that asked for this may still be running).
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deletion waits for the event loop, so a click handler of this widget that is still
            // on the call stack returns into a live object.
            w->deleteLater();
        }
        // takeAt() hands over the layout item but not the widget in it, so the two are released
        // separately.
        delete item;
    }
    // Both pointed at widgets that are now due for deletion; exactly one of them is set again
    // below.
    area_ = nullptr;
    card_ = nullptr;
    QWidget* holder = stack_->parentWidget();
    if (address_ && !address_->isEmpty()) {
        const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
        const QString base = scope && scope->apiClient() ? scope->apiClient()->baseUrl : QString();
        QPointer<SduiFilePickerField> self(this);
        // Removal is disabled while busy_ is set, so the address can't be cleared under a running
        // upload.
        card_ = previewCard(currentIsImage(), *address_, fileName_, base, !busy_, holder, [self] {
            if (self)
                self->removeFile();
        });
        stack_->addWidget(card_);
    } else {
        const QString hint = Parser::tr(json::readString(description_, "hint", QStringLiteral("Upload a photo or PDF (non-executable files only)")));
        auto* area = new UploadArea(busy_, hint, holder);
        connect(area, &QAbstractButton::clicked, this, [this] { startDetached(showSourceSheet(), "SduiFilePickerField.showSourceSheet"); });
        area_ = area;
        stack_->addWidget(area_);
    }
}

void SduiFilePickerField::snack(const QString& message)
{
    // A message is dropped when the field isn't on screen, for example after the user has moved to
    // another page during the upload.
    if (isVisible())
        showSnackBar(this, message, kRed, 4000);
}

QCoro::Task<void> SduiFilePickerField::showSourceSheet()
{
    if (busy_)
        co_return;
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    // A missing client is reported before the user picks anything; the upload address is tested
    // later, in send().
    if (!scope || !scope->apiClient()) {
        snack(SduiFileRules::unavailableMessage);
        co_return;
    }
    QPointer<SduiFilePickerField> self(this);
    const bool camera = offered(description_, "allow_camera");
    const bool gallery = offered(description_, "allow_gallery");
    const bool document = offered(description_, "allow_document");
    // The flags are captured by value, so building the sheet doesn't reach back into this field.
    AdaptiveSheetBuilder builder = [camera, gallery, document](QWidget* frame) { return sourceSheet(camera, gallery, document, frame); };
    const QVariant choice = co_await showAdaptiveSheet(this, std::move(builder));
    // Closing the sheet without a choice and losing the field while it was open both end here.
    if (!self || !choice.isValid())
        co_return;
    const QString source = choice.toString();
    if (source == QLatin1String("document"))
        co_await pickDocument();
    else if (source == QLatin1String("camera") || source == QLatin1String("gallery"))
        co_await pickImage(source);
}

QCoro::Task<void> SduiFilePickerField::pickImage(QString source)
{
    QPointer<SduiFilePickerField> self(this);
    try {
        if (source == QLatin1String("camera")) {
            const std::optional<QImage> photo = co_await SduiDevices::camera().capture(this);
            if (!self || !photo)
                co_return;
            // The name carries .jpg to match the JPEG bytes made on the next line, and its time
            // stamp keeps photos taken in different seconds apart.
            const QString fileName = QStringLiteral("photo_%1.jpg").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
            QByteArray bytes = PictureBytes::photoJpeg(*photo, maxPictureWidth);
            // The encoded photo still passes the extension and size checks in upload(), so a
            // description that doesn't allow jpg refuses it.
            co_await upload(fileName, std::move(bytes));
            co_return;
        }
        const QString title = QStringLiteral("Upload from Gallery");
        const std::optional<QString> path = co_await SduiDevices::openFileDialog().choosePath(title, SduiFileRules::imageExtensions());
        if (!self || !path || path->isEmpty())
            co_return;
        // The dialog is given the general picture extensions, while uploadFile() applies the
        // description's own list, so a picture chosen here can still be refused.
        co_await uploadFile(*path, true);
    } catch (const std::exception& e) {
        if (self)
            snack(QStringLiteral("Could not open the camera or gallery: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> SduiFilePickerField::pickDocument()
{
    QPointer<SduiFilePickerField> self(this);
    std::optional<QString> path;
    try {
        const QString title = QStringLiteral("Select PDF / Document");
        // Here the dialog gets the description's own list, the same one refusal() checks against
        // afterwards.
        path = co_await SduiDevices::openFileDialog().choosePath(title, SduiFileRules::allowedExtensions(description_));
    } catch (const std::exception& e) {
        if (self)
            snack(QStringLiteral("Could not open the document picker: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self || !path || path->isEmpty())
        co_return;
    // Stands outside the try block, so a failure during the upload isn't reported as one of the
    // document picker.
    co_await uploadFile(*path);
}

std::optional<QString> SduiFilePickerField::refusal(const QString& fileName, qint64 size) const
{
    const QStringList allowed = SduiFileRules::allowedExtensions(description_);
    // The extension is judged before the size, so a file of a kind not allowed gets the extension
    // message however large it is.
    if (!allowed.contains(SduiFileRules::extensionOf(fileName)))
        return SduiFileRules::extensionMessage(allowed);
    // A size equal to the limit passes; one byte more is refused.
    if (size > SduiFileRules::maxBytes(description_))
        return SduiFileRules::sizeMessage(SduiFileRules::maxMegabytes(description_));
    return std::nullopt;
}

QCoro::Task<void> SduiFilePickerField::uploadFile(QString path, bool picture)
{
    if (busy_)
        co_return;
    const QFileInfo info(path);
    QString fileName = info.fileName();
    // Both checks run on the name and the size on disk, so a refused file is never opened.
    if (const std::optional<QString> refused = refusal(fileName, info.size())) {
        snack(*refused);
        co_return;
    }
    // The read carries the same limit again, because the file can grow between the size check and
    // this line.
    BoundedFileRead file = BoundedFileRead::read(path, SduiFileRules::maxBytes(description_));
    if (file.outcome == BoundedFileRead::Outcome::tooLarge) {
        snack(SduiFileRules::sizeMessage(SduiFileRules::maxMegabytes(description_)));
        co_return;
    }
    if (!file.ok()) {
        snack(QStringLiteral("Upload failed: ") + file.error);
        co_return;
    }
    QByteArray bytes = std::move(file.bytes);
    if (picture) {
        try {
            // The limit has already been applied to the file as it lies on disk, not to the
            // narrowed bytes: with a 10 MB limit, a 12 MB picture is refused even if narrowing
            // would have made it fit.
            bytes = PictureBytes::narrowedFile(bytes, maxPictureWidth);
        } catch (const std::exception& e) {
            snack(QStringLiteral("Could not open the camera or gallery: ") + QString::fromUtf8(e.what()));
            // A picture that can't be narrowed is not sent in its first form instead; the upload
            // ends here.
            co_return;
        }
    }
    co_await send(std::move(fileName), std::move(bytes));
}

QCoro::Task<void> SduiFilePickerField::upload(QString fileName, QByteArray bytes)
{
    if (busy_)
        co_return;
    // The extension check in refusal() needs something to judge, so bare bytes are named as a
    // JPEG: "capture" becomes "capture.jpg".
    if (SduiFileRules::extensionOf(fileName).isEmpty())
        fileName += QStringLiteral(".jpg");
    if (const std::optional<QString> refused = refusal(fileName, bytes.size())) {
        snack(*refused);
        co_return;
    }
    co_await send(std::move(fileName), std::move(bytes));
}

QCoro::Task<void> SduiFilePickerField::send(QString fileName, QByteArray bytes)
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    ApiClient* api = scope ? scope->apiClient() : nullptr;
    const QString endpoint = SduiAction::textOr(description_, "upload_endpoint");
    // Without a client or an address nothing has changed yet, so the field keeps its display and
    // stays ready for another try.
    if (!api || endpoint.isEmpty()) {
        snack(SduiFileRules::unavailableMessage);
        co_return;
    }
    QPointer<SduiFilePickerField> self(this);
    QPointer<ApiClient> client(api);
    // Set before refresh(), which reads it to choose the spinner. Neither uploadFile() nor
    // upload() waits between its own test of busy_ and this line, so two uploads can't overlap.
    busy_ = true;
    refresh();
    // The cleaned name is used for the request and, after success, for the card, so the user sees
    // the name that was sent.
    const QString cleanName = SduiFileRules::cleanFileName(fileName);
    try {
        // The default "file" applies only when the description has no "field_name" key at all.
        const QString part = json::find(description_, "field_name") ? SduiAction::textOr(description_, "field_name") : QStringLiteral("file");
        const json::Object answer = co_await client->postMultipartAbsolute(endpoint, std::move(bytes), part, cleanName);
        if (self) {
            const json::Value* pathKey = json::find(description_, "response_url_path");
            const std::optional<QString> link =
                SduiFileRules::uploadedLink(answer, pathKey ? json::textForm(*pathKey) : QStringLiteral("url"));
            // An answer without a link counts as a failure even though the request went through:
            // address_ and the form's value stay as they were.
            if (!link) {
                snack(SduiFileRules::noLinkMessage);
            } else {
                address_ = *link;
                fileName_ = cleanName;
                // The scope is looked up again because the pointer taken before the wait may no
                // longer be valid.
                if (const DynamicSchemaContext* here = DynamicSchemaContext::of(this))
                    here->setValue(name(), json::str(*link));
            }
        }
    } catch (const std::exception& e) {
        if (self)
            snack(errorText(e, QStringLiteral("Upload failed: ") + QString::fromUtf8(e.what())));
    }
    if (!self)
        co_return;
    // Success, an answer without a link and a caught exception all pass through here, so the field
    // becomes usable again after each of them.
    busy_ = false;
    refresh();
}

void SduiFilePickerField::removeFile()
{
    address_.reset();
    // The old name has to go too, or currentIsImage() would judge the next link by the extension
    // of the removed file.
    fileName_.reset();
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this))
        scope->setValue(name(), json::Value(nullptr));
    refresh();
}
