/*
 * Builds the picture field's preview and buttons from its description and runs the upload and the
 * delete as coroutines. address_ and busy_ are the whole display state: refresh() derives from
 * them what is visible, enabled or spinning. Each coroutine raises busy_ before its request,
 * changes address_ only after an answer, then drops busy_, and that last refresh shows the result.
 * The widget can be destroyed while a coroutine is suspended, so members are touched after a wait
 * only once a QPointer to the widget has been checked.
 */
#include "core/sdui/widgets/SduiFileUploadField.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/sdui/SduiAction.h"
#include "core/services/OpenFileDialog.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiFileRules.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiDevices.h"
#include "core/utils/BoundedFileRead.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Parser = DynamicSchemaParser;

// Gives an empty string when the widget has no schema context or the context has no client.
QString baseOf(const QWidget* widget)
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(widget);
    return scope && scope->apiClient() ? scope->apiClient()->baseUrl : QString();
}

} // namespace

QWidget* SduiFileUploadField::build(QWidget* context, const json::Object& description)
{
    return new SduiFileUploadField(description, context);
}

// The colour is written into the style sheet at the time of the call, so a heading made earlier
// keeps its old colour when the theme changes.
QLabel* SduiFileUploadField::heading(QWidget* parent, const QString& text, const QString& objectName)
{
    auto* label = new PlainLabel(text, parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent;")
                             .arg(currentTheme().strongText().name()));
    return label;
}

SduiFileUploadField::SduiFileUploadField(const json::Object& description, QWidget* parent)
    : QWidget(parent), description_(description)
{
    setObjectName(QStringLiteral("sduiFileUpload"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (const json::Value* current = json::find(description, "current_url"))
        address_ = json::textForm(*current);

    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(8);
    column->addWidget(heading(this, Parser::tr(json::readString(description, "label", QStringLiteral("File"))),
                              QStringLiteral("sduiFileUploadLabel")));

    // Starts with an empty path; the refresh() that ends the constructor hands over address_ if
    // there is one.
    preview_ = new AppNetworkImage(QString(), baseOf(parent), std::nullopt, 88, ImageFit::contain,
                                   AppNetworkImage::defaultFallbackIcon, Qt::AlignCenter, this);
    preview_->setObjectName(QStringLiteral("sduiFileUploadPreview"));
    preview_->setFixedHeight(88);
    column->addWidget(preview_);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const QString buttonStyle = QStringLiteral("QPushButton { min-height: 0px; padding: 8px 14px; border-radius: 8px; font-weight: 600; border: 1px solid %1; color: %2; background: transparent; }"
                                               " QPushButton:disabled { color: %3; }")
                                    .arg(theme.border().name(), theme.strongText().name(), theme.secondaryText().name());
    choose_ = new QPushButton(Parser::tr(json::readString(description, "select_label", QStringLiteral("Choose File"))), this);
    choose_->setObjectName(QStringLiteral("sduiFileUploadChoose"));
    choose_->setCursor(Qt::PointingHandCursor);
    choose_->setIcon(MaterialIcon::themed(char16_t(0xe2c6) /* upload_file */, ThemeInk::primary, 18));
    choose_->setStyleSheet(buttonStyle);
    choose_->setFixedHeight(38);
    // A child of the button that is in no layout, hence the fixed geometry: it covers x 8 to 30
    // and y 6 to 28 of the 38 high button, on the left, and refresh() takes the icon away while it
    // shows.
    spinner_ = new LoadingIndicator(choose_);
    spinner_->setRing(14, 2, theme.colorScheme().primary);
    spinner_->setGeometry(8, 6, 22, 22);
    spinner_->hide();
    row->addWidget(choose_);
    remove_ = new QPushButton(Parser::tr(json::readString(description, "remove_label", QStringLiteral("Remove"))), this);
    remove_->setObjectName(QStringLiteral("sduiFileUploadRemove"));
    remove_->setCursor(Qt::PointingHandCursor);
    remove_->setIcon(MaterialIcon::icon(char16_t(0xe872) /* delete */, QColor(0xEF, 0x44, 0x44), 18));
    remove_->setStyleSheet(buttonStyle);
    remove_->setFixedHeight(38);
    row->addWidget(remove_);
    row->addStretch(1);
    column->addLayout(row);

    connect(choose_, &QPushButton::clicked, this, [this] { startDetached(pickAndUpload(), "SduiFileUploadField.pickAndUpload"); });
    connect(remove_, &QPushButton::clicked, this, [this] { startDetached(remove(), "SduiFileUploadField.remove"); });
    // Has to come last: refresh() dereferences the preview, both buttons and the spinner.
    refresh();
}

// The presence of a key decides, not its content: with "field_name" present but blank and "name"
// set to "logo", the result is still what "field_name" yields, not "logo".
QString SduiFileUploadField::partName() const
{
    const QString field = SduiAction::textOr(description_, "field_name");
    if (json::find(description_, "field_name"))
        return field;
    if (json::find(description_, "name"))
        return SduiAction::textOr(description_, "name");
    return QStringLiteral("file");
}

void SduiFileUploadField::setBusy(bool busy)
{
    busy_ = busy;
    refresh();
}

void SduiFileUploadField::refresh()
{
    const bool shown = address_ && !address_->isEmpty();
    // The preview carries the last address it was given as a dynamic property, so the refreshes at
    // the start and end of a request don't load the same picture again. Before the first load the
    // property is unset and reads as empty, which never equals a shown address.
    if (shown && preview_->property("address").toString() != *address_) {
        preview_->setPath(*address_, baseOf(this));
        preview_->setProperty("address", *address_);
    }
    preview_->setVisible(shown);
    remove_->setVisible(shown);
    choose_->setEnabled(!busy_);
    remove_->setEnabled(!busy_);
    spinner_->setVisible(busy_);
    choose_->setIcon(busy_ ? QIcon() : MaterialIcon::themed(char16_t(0xe2c6), ThemeInk::primary, 18));
}

// Drops the message when the field or one of its ancestors is hidden, so a request that ends on a
// page no longer shown stays silent.
void SduiFileUploadField::snack(const QString& message)
{
    if (isVisible())
        showSnackBar(this, message, std::nullopt, 4000);
}

// Goes from dialog to bounded read to request to address. Every early co_return comes before
// setBusy(true); after it the code runs on to the closing setBusy(false), so a new exit added in
// between would leave the buttons disabled.
QCoro::Task<void> SduiFileUploadField::pickAndUpload()
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    ApiClient* api = scope ? scope->apiClient() : nullptr;
    const QString endpoint = SduiAction::textOr(description_, "upload_endpoint");
    if (!api || endpoint.isEmpty() || busy_)
        co_return;
    QPointer<SduiFileUploadField> self(this);
    QPointer<ApiClient> client(api);
    const std::optional<QString> path =
        co_await SduiDevices::openFileDialog().choosePath(QStringLiteral("Choose a picture"), SduiFileRules::imageExtensions());
    // The page may have closed while the dialog was open, so both pointers are checked before the
    // read; a missing or empty path ends the upload without a message.
    if (!self || !client || !path || path->isEmpty())
        co_return;
    // Measured before it is read: a file far too big for a picture is never loaded.
    BoundedFileRead file = BoundedFileRead::read(*path, maxBytes);
    if (file.outcome == BoundedFileRead::Outcome::tooLarge) {
        // maxBytes is 20971520, so the message is given 20.
        snack(SduiFileRules::sizeMessage(maxBytes / 1048576));
        co_return;
    }
    // Any other failed read, and a file of zero bytes, ends here without a message and without a
    // request.
    if (!file.ok() || file.bytes.isEmpty())
        co_return;
    // Only the last part of the path is used: "/home/pictures/cat.png" gives "cat.png", so the
    // user's folders are not sent.
    const QString fileName = SduiFileRules::cleanFileName(QFileInfo(*path).fileName());
    setBusy(true);
    try {
        // Read before the wait, because partName() needs description_, which goes away with the
        // widget.
        const QString part = partName();
        const json::Object answer = co_await client->postMultipartAbsolute(endpoint, std::move(file.bytes), part, fileName);
        if (self) {
            // Without "response_url_path" the address is looked up under "url".
            const json::Value* pathKey = json::find(description_, "response_url_path");
            const QString responsePath = pathKey ? json::textForm(*pathKey) : QStringLiteral("url");
            const std::optional<QString> returned = SduiFileRules::readPath(answer, responsePath);
            if (returned && !returned->isEmpty())
                address_ = *returned;
            else
                // The server took the file but named no address: the preview keeps what it showed, and the
                // user learns why nothing changed.
                snack(SduiFileRules::noLinkMessage);
        }
    } catch (const ApiException& e) {
        // An API error is shown to the user, while other exceptions are only logged; the log line
        // uses no member and so needs no check of self.
        if (self)
            snack(e.message);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SduiFileUploadField.pickAndUpload error:" << e.what();
    }
    if (self)
        setBusy(false);
}

// The address is cleared only when the request returns without throwing. After a failure the
// preview and the remove button stay, so the user can try again. Without "delete_endpoint" nothing
// is sent and nothing changes.
QCoro::Task<void> SduiFileUploadField::remove()
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    ApiClient* api = scope ? scope->apiClient() : nullptr;
    const QString endpoint = SduiAction::textOr(description_, "delete_endpoint");
    if (!api || endpoint.isEmpty() || busy_)
        co_return;
    QPointer<SduiFileUploadField> self(this);
    setBusy(true);
    try {
        const QString method = QStringLiteral("DELETE");
        co_await api->requestAbsolute(endpoint, method);
        if (self)
            address_.reset();
    } catch (const ApiException& e) {
        if (self)
            snack(e.message);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SduiFileUploadField.remove error:" << e.what();
    }
    if (self)
        setBusy(false);
}
