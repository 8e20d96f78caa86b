/*
 * Shows a document's sending options and carries out the chosen one. The sheet opens with the
 * universal channels, and discover() may replace them with those the server reports. channels_,
 * targetPhone_ and targetEmail_ are the shared state: rebuildRows() draws the rows from them,
 * ticks write back into them, and handleDispatch() reads them to build one request. Local rows
 * open an app on the device instead. The waiting steps are coroutines that can outlast the widget,
 * so they check a QPointer after each wait before touching members.
 */
#include "core/widgets/UnifiedDocumentDispatchSheet.h"

#include "core/sdui/widgets/DynamicSchemaPage.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/documents/DispatchChannels.h"
#include "core/documents/DocumentDispatch.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/Breakpoints.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/RecipientEditDialog.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/UnifiedDocumentPreviewScreen.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

const QString UnifiedDocumentDispatchSheet::thermalPrintNote =
    QStringLiteral("On this computer, documents print from PDF Preview: open it and choose Print.");

namespace {

constexpr char16_t kCloseIcon = 0xe5cd;
constexpr char16_t kPdfIcon = 0xe415;
constexpr char16_t kSendIcon = 0xe163;
constexpr char16_t kCheckedIcon = 0xe834;
constexpr char16_t kUncheckedIcon = 0xe835;
const QColor kDarkSheet(QRgb(0xFF131E29));
const QColor kEmeraldAccent(QRgb(0xFF10B981));

// The divider colour also fills the send button while it is disabled.
struct Palette {
    QColor strong, muted, tile, tileBorder, divider;
};

Palette paletteFor(bool dark)
{
    if (dark)
        return {QColor(QRgb(0xFFF8FAFC)), QColor(QRgb(0xFF94A3B8)), QColor(QRgb(0xFF1B2836)), QColor(QRgb(0xFF263445)),
                QColor(QRgb(0xFF263445))};
    return {QColor(QRgb(0xFF0F172A)), QColor(QRgb(0xFF64748B)), QColor(QRgb(0xFFF8FAFC)), QColor(QRgb(0xFFE2E8F0)),
            QColor(QRgb(0xFFE2E8F0))};
}

// The bubble is tinted with the icon's own colour at alpha 38 of 255, about 15 percent. Its own
// style sheet overrides the sheet-wide rule that makes labels transparent.
QLabel* iconBubble(QWidget* parent, char16_t icon, const QColor& color)
{
    auto* label = new PlainLabel(parent);
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(MaterialIcon::pixmap(icon, color, 22));
    label->setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, 38); border-radius: 12px;")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return label;
}

// The role selects a rule in the sheet's style. It is set before the label is first shown, because
// Qt does not look at property selectors again by itself after that.
QLabel* textLabel(const QString& text, const char* role, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setProperty("sheetRole", QString::fromLatin1(role));
    return label;
}

// Both channels share targetPhone_, so one edited number serves the two of them.
bool isPhoneChannel(const QString& channel) { return channel == u"whatsapp" || channel == u"sms"; }

} // namespace

// Builds the whole sheet without waiting for the network; discovery is started separately through
// startDiscovery(). dark_ is read once here, so the sheet keeps its colours if the theme changes
// while it is open. `data` is moved from, which is why the body reads data_.
UnifiedDocumentDispatchSheet::UnifiedDocumentDispatchSheet(QWidget* caller, UnifiedDocumentDispatchData data,
                                                           ApiClient* api, bool narrow, QWidget* parent)
    : QWidget(parent)
    , caller_(caller)
    , data_(std::move(data))
    , api_(api)
    , dark_(currentTheme().brightness() == Brightness::dark)
{
    setObjectName(QStringLiteral("unifiedDocumentDispatchSheet"));
    targetPhone_ = data_.customerPhone.value_or(QString()).trimmed();
    targetEmail_ = data_.customerEmail.value_or(QString()).trimmed();
    // An empty list of server channels gives the rows that can be shown before discovery has
    // answered.
    channels_ = DispatchChannels::withUniversalChannels({}, targetEmail_, targetPhone_);

    const Palette pal = paletteFor(dark_);
    // Rules are matched by the sheetRole property or by object name, so a new role needs a rule
    // here. The five colours are filled in by one arg() call, and a marker such as %3 may
    // therefore appear several times.
    setStyleSheet(QStringLiteral(
                      "QLabel { background: transparent; color: %1; }\n"
                      "QLabel[sheetRole=\"muted\"] { color: %2; font-size: 13px; }\n"
                      "QLabel[sheetRole=\"title\"] { font-size: 19px; font-weight: 700; }\n"
                      "QLabel[sheetRole=\"tileTitle\"] { font-size: 15px; font-weight: 600; }\n"
                      "QPushButton[sheetRole=\"tile\"] { background-color: %3; border: 1px solid %4; "
                      "border-radius: 14px; min-height: 0px; padding: 0px; text-align: left; }\n"
                      "QPushButton[sheetRole=\"tile\"]:hover { border-color: #10B981; }\n"
                      "QFrame[sheetRole=\"tile\"] { background-color: %3; border: 1px solid %4; border-radius: 14px; }\n"
                      "QFrame[sheetRole=\"tile\"]:hover { border-color: #10B981; }\n"
                      "QPushButton[sheetRole=\"link\"] { background: transparent; border: none; color: #10B981; "
                      "font-weight: 600; padding: 0px 4px; min-height: 0px; }\n"
                      "QPushButton[sheetRole=\"open\"] { background: transparent; border: 1px solid #10B981; "
                      "color: #10B981; border-radius: 8px; padding: 4px 14px; min-height: 0px; }\n"
                      "QPushButton#sendToSelectedChannels { background-color: #10B981; color: white; border: none; "
                      "border-radius: 12px; padding: 0px 12px; min-height: 48px; font-weight: 700; font-size: 15px; }\n"
                      "QPushButton#sendToSelectedChannels:disabled { background-color: %5; color: %2; }\n"
                      "QFrame[sheetRole=\"divider\"] { background-color: %5; }\n"
                      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }\n"
                      "QToolButton, QToolButton:checked, QToolButton:hover { background: transparent; border: none; }\n")
                      .arg(pal.strong.name(), pal.muted.name(), pal.tile.name(), pal.tileBorder.name(),
                           pal.divider.name()));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, narrow ? 8 : 0, 20, 20);
    v->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    if (narrow) {
        auto* handle = new QFrame(this);
        handle->setObjectName(QStringLiteral("dispatchDragHandle"));
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 2px;").arg(pal.muted.name()));
        top->addWidget(handle, 0, Qt::AlignTop);
    } else {
        // This goes into the column before the top row is added, so the gap lies above the close
        // button and takes the place of the drag handle's margin.
        v->addSpacing(16);
    }
    top->addStretch(1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("dispatchSheetClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setIcon(MaterialIcon::icon(kCloseIcon, pal.muted, 22));
    close->setIconSize(QSize(22, 22));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { closeSheet(); });
    top->addWidget(close, 0, Qt::AlignTop);
    v->addLayout(top);

    auto* heading = textLabel(data_.displayTitle(), "title", this);
    heading->setObjectName(QStringLiteral("dispatchSheetTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    v->addWidget(heading);
    if (data_.taxId && !data_.taxId->isEmpty()) {
        auto* tax = textLabel(data_.taxIdLabel() + QStringLiteral(": ") + *data_.taxId, "muted", this);
        tax->setObjectName(QStringLiteral("dispatchSheetTaxId"));
        tax->setAlignment(Qt::AlignCenter);
        v->addWidget(tax);
    }
    auto* context = textLabel(data_.subtitleContext(), "muted", this);
    context->setObjectName(QStringLiteral("dispatchSheetContext"));
    context->setAlignment(Qt::AlignCenter);
    context->setWordWrap(true);
    v->addWidget(context);
    auto* rule = new QFrame(this);
    rule->setProperty("sheetRole", QStringLiteral("divider"));
    rule->setFixedHeight(1);
    v->addWidget(rule);

    // Only the entries and channel rows scroll. The heading above and the send button below are
    // outside this area and stay in view.
    auto* scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("dispatchSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 4, 0, 4);
    bodyLayout->setSpacing(8);

    // Makes a fixed entry above the channel rows. The object name is more than a label:
    // eventFilter() compares it to decide what a press does, so the two must be changed together.
    auto entry = [&](const char* name, char16_t icon, const QString& title, const QString& subtitle) {
        auto* frame = new QFrame(body);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setProperty("sheetRole", QStringLiteral("tile"));
        frame->setCursor(Qt::PointingHandCursor);
        frame->installEventFilter(this);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        row->addWidget(iconBubble(frame, icon, kEmeraldAccent));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(title, "tileTitle", frame));
        auto* sub = textLabel(subtitle, "muted", frame);
        sub->setWordWrap(true);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        // The labels let mouse events through, so a release anywhere on the entry reaches the
        // frame and its event filter.
        for (QWidget* child : frame->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        bodyLayout->addWidget(frame);
    };
    if (data_.showPreview)
        entry("pdfPreviewEntry", kPdfIcon, QStringLiteral("PDF Preview"),
              QStringLiteral("Shared full-screen thermal/A4 preview with Print and Share"));
    entry("thermalPrintEntry", glyph::print, QStringLiteral("Thermal Print"),
          QStringLiteral("Bluetooth / Network ESC/POS thermal printer"));

    // The channel rows have a container of their own, so rebuildRows() can empty it without
    // touching the fixed entries.
    rowsBox_ = new QWidget(body);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    bodyLayout->addWidget(rowsBox_);
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    v->addWidget(scroll, 1);

    send_ = new QPushButton(QStringLiteral("Send to Selected Channels"), this);
    send_->setObjectName(QStringLiteral("sendToSelectedChannels"));
    send_->setIcon(MaterialIcon::icon(kSendIcon, Qt::white, 20));
    send_->setCursor(Qt::PointingHandCursor);
    // The spinner is a child of the button without a layout; updateSendButton() places and shows
    // it.
    auto* spinner = new LoadingIndicator(send_);
    spinner->setObjectName(QStringLiteral("dispatchSpinner"));
    spinner->setRing(16, 2, Qt::white);
    spinner->setFixedSize(20, 20);
    spinner->hide();
    sendSpinner_ = spinner;
    connect(send_, &QPushButton::clicked, this, [this] { startDetached(handleDispatch(), "DocumentDispatch"); });
    v->addWidget(send_);

    // Comes last because it needs rowsLayout_ to fill and send_ and its spinner to update.
    rebuildRows();
}

UnifiedDocumentDispatchSheet::~UnifiedDocumentDispatchSheet() = default;

// The client handed to the sheet wins over the app's current one. The result can be null, so
// callers check it, and it is looked up at each use rather than stored.
ApiClient* UnifiedDocumentDispatchSheet::resolveApiClient() const
{
    if (api_)
        return api_;
    AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

// The first line that applies wins. A WhatsApp row with no phone but a table label reads "To:
// Kitchen / Intake Desk", matching handleDispatch(), which asks for no phone in that case. Rows
// other than phone and email show their own subtitle, then the provider, then a fixed text.
QString UnifiedDocumentDispatchSheet::rowSubtitle(const DispatchChannelItem& row) const
{
    if (isPhoneChannel(row.channel)) {
        if (!targetPhone_.isEmpty())
            return QStringLiteral("To: ") + targetPhone_;
        if (data_.tableLabel && !data_.tableLabel->isEmpty())
            return QStringLiteral("To: Kitchen / Intake Desk");
        return QStringLiteral("Tap to enter recipient phone");
    }
    if (row.channel == u"email")
        return targetEmail_.isEmpty() ? QStringLiteral("Tap to enter recipient email") : QStringLiteral("To: ") + targetEmail_;
    if (!row.subtitle.isEmpty())
        return row.subtitle;
    if (row.provider && !row.provider->isEmpty())
        return *row.provider;
    return QStringLiteral("Configured in Settings");
}

// Replaces all channel rows with new ones made from channels_. It must follow any change to the
// order or number of channels, because each row remembers its index.
void UnifiedDocumentDispatchSheet::rebuildRows()
{
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // Deleting is put off to the event loop, since a rebuild may be running while an event of
        // one of the old rows is still being handled.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int i = 0; i < int(channels_.size()); ++i)
        rowsLayout_->addWidget(buildRow(i));
    updateSendButton();
    Q_EMIT changed();
}

// Builds the row for channels_[index]. Its handlers capture the index and copied values, not the
// `item` reference, which would dangle once discovery replaces the list.
QWidget* UnifiedDocumentDispatchSheet::buildRow(int index)
{
    const DispatchChannelItem& item = channels_[size_t(index)];
    const QString id = item.key();
    // A frame rather than a button: its layout gives it its height, so the link and the buttons inside it
    // keep theirs. A press on the row itself comes through the event filter.
    auto* row = new QFrame(rowsBox_);
    row->setObjectName(QStringLiteral("channelRow_") + id);
    row->setProperty("sheetRole", QStringLiteral("tile"));
    row->setProperty("rowIndex", index);
    row->setCursor(Qt::PointingHandCursor);
    row->installEventFilter(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(12);
    auto* bubble = iconBubble(row, item.icon, item.color);
    // Here only the bubble and the texts let the mouse through. Edit, Open and the tick box must
    // keep receiving their own clicks.
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(bubble);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = textLabel(item.title, "tileTitle", row);
    title->setObjectName(QStringLiteral("channelTitle_") + id);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    auto* subRow = new QHBoxLayout;
    subRow->setSpacing(4);
    auto* subtitle = textLabel(rowSubtitle(item), "muted", row);
    subtitle->setObjectName(QStringLiteral("channelSubtitle_") + id);
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    subRow->addWidget(subtitle);
    if (DispatchChannelItem::isUniversal(item.channel)) {
        auto* edit = new QPushButton(QStringLiteral("Edit"), row);
        edit->setObjectName(QStringLiteral("channelEdit_") + id);
        edit->setProperty("sheetRole", QStringLiteral("link"));
        edit->setCursor(Qt::PointingHandCursor);
        // The universal channels other than email are edited through the shared phone number.
        const QString kind = item.channel == u"email" ? QStringLiteral("email") : QStringLiteral("phone");
        connect(edit, &QPushButton::clicked, this,
                [this, kind] { startDetached(editTarget(kind), "DocumentDispatch.edit"); });
        subRow->addWidget(edit);
    }
    subRow->addStretch(1);
    texts->addLayout(subRow);
    h->addLayout(texts, 1);

    // A local row has nothing to tick: it acts at once through Open. Other rows get a tick box and
    // wait for the send button.
    if (item.isLocalIntent()) {
        auto* open = new QPushButton(QStringLiteral("Open"), row);
        open->setObjectName(QStringLiteral("channelOpen_") + id);
        open->setProperty("sheetRole", QStringLiteral("open"));
        open->setCursor(Qt::PointingHandCursor);
        connect(open, &QPushButton::clicked, this, [this, index] { handleOpenDeviceApp(index); });
        h->addWidget(open);
    } else {
        auto* check = new QToolButton(row);
        check->setObjectName(QStringLiteral("channelCheck_") + id);
        check->setCheckable(true);
        check->setAutoRaise(true);
        check->setIconSize(QSize(26, 26));
        check->setChecked(item.selected);
        check->setEnabled(!isDispatching_);
        const QColor muted = paletteFor(dark_).muted;
        auto paint = [check, muted](bool on) {
            check->setIcon(MaterialIcon::icon(on ? kCheckedIcon : kUncheckedIcon, on ? kEmeraldAccent : muted, 26));
        };
        // The box was set before toggled() is connected, so the first icon has to be painted by
        // hand.
        paint(item.selected);
        connect(check, &QToolButton::toggled, this, [this, index, paint](bool on) {
            paint(on);
            // The index is checked again because the list may have become shorter since this row
            // was built.
            if (isDispatching_ || index >= int(channels_.size()))
                return;
            channels_[size_t(index)].selected = on;
            updateSendButton();
        });
        h->addWidget(check);
    }
    return row;
}

// Handles presses on the frames themselves, both the fixed entries and the channel rows. A tap is
// a left release inside the frame, so dragging out before letting go does nothing.
bool UnifiedDocumentDispatchSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* row = qobject_cast<QFrame*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool tap = row && mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint());
        if (tap && row->objectName() == u"pdfPreviewEntry") {
            handlePreview();
            return true;
        }
        if (tap && row->objectName() == u"thermalPrintEntry") {
            report(thermalPrintNote, QColor());
            return true;
        }
        // Only channel rows carry rowIndex. It is tested for validity first because toInt() on a
        // missing property would give 0, the index of the first channel.
        if (tap && row->property("rowIndex").isValid()) {
            const int index = row->property("rowIndex").toInt();
            if (index >= 0 && index < int(channels_.size())) {
                if (channels_[size_t(index)].isLocalIntent()) {
                    handleOpenDeviceApp(index);
                } else if (auto* check = row->findChild<QToolButton*>(); check && !isDispatching_) {
                    // Toggling the box runs its toggled() handler, so a press on the row and a
                    // click on the box update channels_ in the same way. During a dispatch the
                    // press is taken but changes nothing.
                    check->toggle();
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Drops the bool result so that the edit can be started detached from a click. `kind` is passed by
// value because the coroutine may run on after the caller has returned.
QCoro::Task<void> UnifiedDocumentDispatchSheet::editTarget(QString kind)
{
    co_await handleEditTarget(std::move(kind));
}

// Brings the button, its spinner and the tick boxes in line with isDispatching_ and the current
// choice. Call it after changing either; rebuildRows() already does.
void UnifiedDocumentDispatchSheet::updateSendButton()
{
    const bool any = !DocumentDispatch::choose(channels_).isEmpty();
    send_->setEnabled(!isDispatching_ && any);
    send_->setText(isDispatching_ ? QStringLiteral("Dispatching...") : QStringLiteral("Send to Selected Channels"));
    send_->setIcon(isDispatching_ ? QIcon() : MaterialIcon::icon(kSendIcon, Qt::white, 20));
    if (sendSpinner_) {
        // Centres the spinner vertically near the left edge: a 48 px high button and the 20 px
        // spinner give y = 14.
        sendSpinner_->move(16, (send_->height() - sendSpinner_->height()) / 2);
        sendSpinner_->setVisible(isDispatching_);
    }
    for (QToolButton* check : rowsBox_->findChildren<QToolButton*>())
        check->setEnabled(!isDispatching_);
}

void UnifiedDocumentDispatchSheet::startDiscovery()
{
    startDetached(discover(), "DocumentDispatch.discovery");
}

// Asks the server once for the enabled channels and redraws the rows. A call without a client, or
// after a first lookup has begun, only emits discoveryFinished(); without a client discovered_
// stays false, so a later call can still do the lookup.
QCoro::Task<void> UnifiedDocumentDispatchSheet::discover()
{
    QPointer<UnifiedDocumentDispatchSheet> self(this);
    ApiClient* api = resolveApiClient();
    if (!api || discovered_) {
        Q_EMIT discoveryFinished();
        co_return;
    }
    // Set before the wait, so a second call made meanwhile does not send the requests again.
    discovered_ = true;
    const QStringList paths = DispatchChannels::candidatePaths(data_);
    DispatchChannels::Discovery found = co_await DispatchChannels::fetchEnabled(*api, paths, targetPhone_, targetEmail_);
    if (!self)
        co_return;
    // A recipient typed meanwhile is the user's and stays.
    if (targetPhone_.isEmpty())
        targetPhone_ = found.phone;
    if (targetEmail_.isEmpty())
        targetEmail_ = found.email;
    // Without a list in the answer the present rows stay, but they are still redrawn below, as a
    // phone or email may have been filled in.
    if (found.rows)
        channels_ = std::move(*found.rows);
    rebuildRows();
    Q_EMIT discoveryFinished();
}

// Asks for a phone or an email and stores the answer for the sheet and for each row that uses it.
// Gives false when the dialog returns no value or the sheet is gone; true does not mean a
// recipient is set, since an empty value is stored as well. Callers that need one test the target
// afterwards.
QCoro::Task<bool> UnifiedDocumentDispatchSheet::handleEditTarget(QString kind)
{
    QPointer<UnifiedDocumentDispatchSheet> self(this);
    const bool phone = kind == u"phone";
    const std::optional<QString> value =
        co_await RecipientEditDialog::ask(this, phone ? RecipientEditDialog::Kind::phone : RecipientEditDialog::Kind::email,
                                          phone ? targetPhone_ : targetEmail_);
    if (!self || !value)
        co_return false;
    (phone ? targetPhone_ : targetEmail_) = *value;
    for (DispatchChannelItem& row : channels_) {
        const bool concerned = phone ? isPhoneChannel(row.channel) : row.channel == u"email";
        if (!concerned)
            continue;
        row.target = *value;
        row.subtitle = QStringLiteral("To: ") + *value;
        // Entering a recipient also ticks the matching cloud rows: a new email selects a cloud
        // email row. An empty value leaves the ticks as they were.
        if (!value->isEmpty() && row.isCloudChannel())
            row.selected = true;
    }
    rebuildRows();
    co_return true;
}

// Sends the document to the ticked channels in one request. It runs in order: choose, ask for
// missing recipients, find a client, post, report. Leaving a needed recipient empty ends it
// quietly with the sheet still open.
QCoro::Task<void> UnifiedDocumentDispatchSheet::handleDispatch()
{
    QPointer<UnifiedDocumentDispatchSheet> self(this);
    if (isDispatching_)
        co_return;
    const DocumentDispatch::Choice choice = DocumentDispatch::choose(channels_);
    if (choice.isEmpty()) {
        report(QStringLiteral("Please select at least one channel to dispatch."), DocumentDispatch::partialColor);
        co_return;
    }
    const bool hasTable = data_.tableLabel && !data_.tableLabel->isEmpty();
    if (choice.whatsapp && targetPhone_.isEmpty() && !hasTable) {
        co_await handleEditTarget(QStringLiteral("phone"));
        if (!self || targetPhone_.isEmpty())
            co_return;
    }
    // With both WhatsApp and SMS ticked, the number entered for the first is already in
    // targetPhone_, and the user is not asked twice.
    if (choice.sms && targetPhone_.isEmpty() && !hasTable) {
        co_await handleEditTarget(QStringLiteral("phone"));
        if (!self || targetPhone_.isEmpty())
            co_return;
    }
    if (choice.email && targetEmail_.isEmpty()) {
        co_await handleEditTarget(QStringLiteral("email"));
        if (!self || targetEmail_.isEmpty())
            co_return;
    }
    ApiClient* api = resolveApiClient();
    if (!api) {
        report(QStringLiteral("Document dispatch failed. Please try again."), DocumentDispatch::failureColor);
        co_return;
    }
    const json::Object body = DocumentDispatch::body(data_, choice, targetPhone_, targetEmail_);
    const QString endpoint = data_.dispatchEndpoint;
    // Set only after the early exits above, so none of them can leave the sheet locked. From here
    // to the reset below, the button and tick boxes are disabled.
    isDispatching_ = true;
    updateSendButton();
    try {
        const QString method = QStringLiteral("POST");
        std::optional<json::Value> payload = json::Value(body);
        const json::Object answer = co_await api->requestAbsolute(endpoint, method, std::move(payload));
        if (!self)
            co_return;
        const DocumentDispatch::Result result = DocumentDispatch::readAnswer(answer);
        // The sheet closes before the message is reported, so that report() shows it in the
        // caller's window instead of one that is going away.
        if (result.closesSheet())
            closeSheet();
        report(result.message, result.color());
    } catch (const std::exception& e) {
        if (self)
            report(errorText(e, QStringLiteral("Document dispatch failed. Please try again.")), DocumentDispatch::failureColor);
    }
    // Also needed after the catch block, which is reached with the sheet already destroyed if the
    // request fails after that.
    if (!self)
        co_return;
    isDispatching_ = false;
    updateSendButton();
    Q_EMIT dispatchFinished();
}

// Opens the device's own app with a prepared message, without using the server client. For type
// "invoice", number "17" and no customer name, the text begins "Hello Customer, your invoice 17
// from" and the subject is "invoice 17".
void UnifiedDocumentDispatchSheet::handleOpenDeviceApp(int index)
{
    if (index < 0 || index >= int(channels_.size()))
        return;
    const DispatchChannelItem& row = channels_[size_t(index)];
    const QString customer = data_.customerName && !data_.customerName->isEmpty() ? *data_.customerName
                                                                                  : QStringLiteral("Customer");
    const QString message = QStringLiteral("Hello ") + customer + QStringLiteral(", your ") + data_.documentType +
                            u' ' + data_.documentNumber + QStringLiteral(" from ") + data_.companyName + u'.';
    const QString subject = data_.documentType + u' ' + data_.documentNumber;
    // The recipient set in the sheet comes before the one stored in the row.
    const QString phone = targetPhone_.isEmpty() ? row.target.value_or(QString()) : targetPhone_;
    const QString email = targetEmail_.isEmpty() ? row.target.value_or(QString()) : targetEmail_;
    bool opened = false;
    // A link that cannot be built, one that no app accepts and a failed launch all end in the same
    // message.
    try {
        const QUrl link = row.deviceUri(email, message, phone, subject);
        UrlLauncher& launcher = UrlLauncher::current();
        opened = launcher.canOpen(link) && launcher.open(link);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened)
        report(QStringLiteral("Could not open the app. Check that it is installed."), QColor());
}

// Closes the sheet and then opens the preview, so the preview does not lie under it. A preview
// function supplied with the data replaces the standard one.
void UnifiedDocumentDispatchSheet::handlePreview()
{
    if (data_.onPreview) {
        // The function, like the values in the standard case below, is copied to a local first, so
        // nothing after closeSheet() depends on the sheet's members.
        const std::function<void()> preview = data_.onPreview;
        closeSheet();
        preview();
        return;
    }
    ApiClient* api = resolveApiClient();
    QPointer<QWidget> caller = caller_;
    const UnifiedDocumentDispatchData data = data_;
    closeSheet();
    openDocumentPreview(caller, data, api);
}

// Without a host that can close it, the sheet is simply hidden.
void UnifiedDocumentDispatchSheet::closeSheet()
{
    if (!AdaptiveSheetHost::close(this))
        hide();
}

// An invalid colour, as passed by QColor(), means no background is given and the snack bar uses
// its default.
void UnifiedDocumentDispatchSheet::report(const QString& text, const QColor& color)
{
    const std::optional<QColor> background = color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    // While the sheet is open its own window shows the message above the dimmed page; once it has closed
    // the caller's window does.
    AdaptiveSheetHost* host = AdaptiveSheetHost::of(this);
    if (host && !host->isClosed() && host->frame() && host->frame()->isVisible()) {
        showSnackBar(host->frame(), text, background, 4000);
        return;
    }
    showSnackBar(caller_, text, background, 4000);
}

// Opens either the server's preview page or the local preview screen. If no navigator is found for
// `context`, nothing is opened.
void openDocumentPreview(QWidget* context, const UnifiedDocumentDispatchData& data, ApiClient* api)
{
    if (data.usesServerPreviewPage()) {
        QString route;
        // Building the route can throw an ApiException; its message is then shown and no page is
        // pushed.
        try {
            route = ApiEndpoints::documentPreviewModal(data.documentType, data.documentId) +
                    QStringLiteral("?format=a4&preview_document=1");
        } catch (const ApiException& e) {
            showSnackBar(context, e.message, DocumentDispatch::failureColor);
            return;
        }
        // The server draws this preview; until its page names a title, the document's number is the title.
        if (AppNavigator* navigator = AppNavigator::of(context))
            navigator->push(new DynamicSchemaPage({.route = route, .title = data.documentNumber, .apiClient = api}));
        return;
    }
    // Only the local preview screen needs a client here, as it takes one by reference; the server
    // page above is passed the pointer as it is.
    if (!api) {
        showSnackBar(context, QStringLiteral("Document preview could not be generated."), DocumentDispatch::failureColor);
        return;
    }
    if (AppNavigator* navigator = AppNavigator::of(context))
        navigator->push(new UnifiedDocumentPreviewScreen(*api, data, 0));
}

// Opens the sheet and finishes when it has been closed. The host is owned by this coroutine, so it
// lives for as long as the wait does.
QCoro::Task<void> showUnifiedDocumentDispatchSheet(QWidget* context, UnifiedDocumentDispatchData data,
                                                   ApiClient* apiClient)
{
    QPointer<QWidget> caller(context);
    const bool dark = currentTheme().brightness() == Brightness::dark;
    QWidget* window = context ? context->window() : nullptr;
    // A missing window counts as narrow.
    const bool narrow = !window || !isWide(window->width());
    QPointer<UnifiedDocumentDispatchSheet> sheet;
    // The builder refers to locals of the coroutine, which stay alive during the wait. It copies
    // `data` into the sheet rather than moving it, so `data` remains whole.
    AdaptiveSheetBuilder builder = [&](QWidget* frame) -> QWidget* {
        sheet = new UnifiedDocumentDispatchSheet(caller, data, apiClient, narrow, frame);
        return sheet;
    };
    std::unique_ptr<AdaptiveSheetHost> host =
        openAdaptiveSheet(context, builder, dark ? kDarkSheet : QColor(Qt::white));
    // Discovery begins only once the sheet has been built, so its answer has rows to replace.
    if (sheet)
        sheet->startDiscovery();
    if (!host->isClosed())
        co_await qCoro(host.get(), &AdaptiveSheetHost::closed);
}
