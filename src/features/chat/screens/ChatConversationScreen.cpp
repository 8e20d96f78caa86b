/*
 * Builds the conversation page and ties its widgets to a ChatConversationProvider, from which it
 * reads the messages, the picked attachment, the suggestions and the busy flags. User actions call
 * the provider or start a coroutine through startDetached(); signals from the provider and its
 * message model lead back to render(), which copies the state into the widgets. Loading starts
 * after the first show, not in the constructor. The page can be closed while a coroutine waits, so
 * each one holds a QPointer to the screen and tests it before using members again.
 */
#include "features/chat/screens/ChatConversationScreen.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/services/FileDownload.h"
#include "core/services/SoundAlertService.h"
#include "core/services/UrlLauncher.h"
#include "core/services/widgets/DesktopOpenFileDialog.h"
#include "core/services/widgets/DesktopSaveFileDialog.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/SafeFileName.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DesktopCameraCapture.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/AuthProvider.h"
#include "features/chat/ChatAttachment.h"
#include "features/chat/ChatConversationProvider.h"
#include "features/chat/ChatEmojiTabs.h"
#include "features/chat/widgets/ChatAnnouncementCard.h"
#include "features/chat/widgets/ChatAttachmentChoiceSheet.h"
#include "features/chat/widgets/ChatAttachmentPreviewBar.h"
#include "features/chat/widgets/ChatBubbleLayout.h"
#include "features/chat/widgets/ChatEmojiDrawer.h"
#include "features/chat/widgets/ChatIconButton.h"
#include "features/chat/widgets/ChatImageStore.h"
#include "features/chat/widgets/ChatImageViewerDialog.h"
#include "features/chat/widgets/ChatIncomingBanner.h"
#include "features/chat/widgets/ChatMessageListView.h"
#include "features/chat/widgets/ChatPalette.h"
#include "features/chat/widgets/ChatPdfSheet.h"
#include "features/chat/widgets/ChatReactionPicker.h"
#include "features/chat/widgets/ChatSuggestionChips.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char16_t kAttach = 0xe226;
constexpr char16_t kEmoji = 0xea22;
// Takes the place of kEmoji on the emoji button while the drawer is open.
constexpr char16_t kKeyboard = 0xe312;
constexpr char16_t kSparkle = 0xe65f;
constexpr char16_t kSend = 0xe163;

const QColor kErrorRed(QRgb(0xFFDC2626));

// A name for the save dialog that can only be a plain file name.
QString attachmentFileName(const std::optional<QString>& name, const QString& address)
{
    // The message's own name wins; without one the last path segment is used, so a path
    // "/files/bill.pdf" gives "bill.pdf". A path ending in a slash has no such segment and hands
    // an empty name to the clean-up.
    return SafeFileName::from(name.value_or(QUrl(address).fileName()), QStringLiteral("attachment"));
}

} // namespace

ChatConversationScreen::ChatConversationScreen(int conversationId, QString title, QWidget* parent)
    : QWidget(parent), conversationId_(conversationId), title_(std::move(title))
{
    setObjectName(QStringLiteral("chatConversationScreen"));
    setAttribute(Qt::WA_StyledBackground);

    // The page can be built without AppProviders: the base address is then empty, and the provider
    // receives null for both the client and the preferences.
    AppProviders* providers = AppProviders::current();
    ApiClient* api = providers ? providers->api() : nullptr;
    baseUrl_ = api ? api->baseUrl : QString();
    provider_ = new ChatConversationProvider(conversationId_, api, providers ? providers->preferences() : nullptr, this);
    images_ = new ChatImageStore(baseUrl_, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    titleBar_ = new PageTitleBar(title_, this);
    // The heading is looked up by object name, so renaming that label in the title bar would
    // silently leave it at its own size and weight.
    if (auto* heading = titleBar_->findChild<QLabel*>(QStringLiteral("pageTitle"))) {
        QFont font = heading->font();
        font.setPixelSize(16);
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
    }
    column->addWidget(titleBar_);

    messageArea_ = new QWidget(this);
    messageArea_->setObjectName(QStringLiteral("chatMessageArea"));
    messageArea_->setAttribute(Qt::WA_StyledBackground);
    auto* area = new QVBoxLayout(messageArea_);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    card_ = new ChatAnnouncementCard(baseUrl_, messageArea_);
    auto* cardHolder = new QHBoxLayout;
    cardHolder->setContentsMargins(12, 12, 12, 0);
    cardHolder->addWidget(card_);
    area->addLayout(cardHolder);

    stack_ = new QStackedWidget(messageArea_);
    stack_->setObjectName(QStringLiteral("chatMessageStack"));
    auto* spinner = new LoadingIndicator(stack_);
    spinner->setObjectName(QStringLiteral("chatLoading"));
    empty_ = new PlainLabel(emptyText(), stack_);
    empty_->setObjectName(QStringLiteral("chatEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    // The list is given references to the message model and the image store, so the provider and
    // images_ have to be created before this point.
    list_ = new ChatMessageListView(*provider_->messages(), *images_, stack_);
    // The spinner must be added first: it has no member of its own, and render() fetches it as
    // page 0 of the stack.
    stack_->addWidget(spinner);
    stack_->addWidget(empty_);
    stack_->addWidget(list_);
    area->addWidget(stack_, 1);
    column->addWidget(messageArea_, 1);

    suggestions_ = new ChatSuggestionChips(this);
    column->addWidget(suggestions_);
    preview_ = new ChatAttachmentPreviewBar(this);
    column->addWidget(preview_);

    composer_ = new QWidget(this);
    composer_->setObjectName(QStringLiteral("chatComposer"));
    composer_->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(composer_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    attach_ = new ChatIconButton(kAttach, QStringLiteral("Attach photo or document"), composer_);
    attach_->setObjectName(QStringLiteral("chatAttachButton"));
    emoji_ = new ChatIconButton(kEmoji, QStringLiteral("Insert emoji"), composer_);
    emoji_->setObjectName(QStringLiteral("chatEmojiButton"));
    field_ = new QLineEdit(composer_);
    field_->setObjectName(QStringLiteral("chatMessageField"));
    field_->setPlaceholderText(QStringLiteral("Type message..."));
    field_->setFont(ChatBubbleLayout::withEmoji(field_->font()));
    // Lets eventFilter() see mouse presses on the field before the field handles them.
    field_->installEventFilter(this);
    polish_ = new ChatIconButton(kSparkle, QStringLiteral("Polish with AI"), composer_);
    polish_->setObjectName(QStringLiteral("chatPolishButton"));
    // The field starts empty and textChanged has not fired yet, so the button has to be hidden by
    // hand; later the textChanged handler decides.
    polish_->hide();
    send_ = new ChatIconButton(kSend, QStringLiteral("Send"), composer_);
    send_->setObjectName(QStringLiteral("chatSendButton"));
    row->addWidget(attach_);
    row->addWidget(emoji_);
    row->addWidget(field_, 1);
    row->addWidget(polish_);
    row->addWidget(send_);
    column->addWidget(composer_);

    // Last in the column, so the drawer opens below the composer and takes its height from the
    // message area, the one stretching item. The explicit hide() keeps it closed when the screen
    // is shown.
    drawer_ = new ChatEmojiDrawer(this);
    drawer_->hide();
    column->addWidget(drawer_);

    // Left out of the layout on purpose: it floats over the page and gets its place from the
    // message area's geometry when a message arrives.
    banner_ = new ChatIncomingBanner(this);

    // A slot cannot await a task, so startDetached() takes over the coroutine, along with a name
    // for it.
    connect(attach_, &QToolButton::clicked, this,
            [this] { startDetached(showAttachmentPicker(), "ChatConversationScreen.showAttachmentPicker"); });
    connect(emoji_, &QToolButton::clicked, this, &ChatConversationScreen::toggleEmojiPicker);
    connect(field_, &QLineEdit::returnPressed, this, &ChatConversationScreen::sendMessage);
    connect(field_, &QLineEdit::textChanged, this, [this] { polish_->setVisible(!field_->text().trimmed().isEmpty()); });
    connect(polish_, &QToolButton::clicked, this,
            [this] { startDetached(autoCorrectMessage(), "ChatConversationScreen.autoCorrectMessage"); });
    connect(send_, &QToolButton::clicked, this, &ChatConversationScreen::sendMessage);
    connect(drawer_, &ChatEmojiDrawer::emojiPicked, this, &ChatConversationScreen::insertEmoji);
    connect(drawer_, &ChatEmojiDrawer::closeRequested, this, [this] { setEmojiDrawerOpen(false); });
    // A picked suggestion replaces whatever was typed and is not sent; the user can still edit it.
    // setText() fires textChanged, so the polish button follows.
    connect(suggestions_, &ChatSuggestionChips::suggestionPicked, this, [this](const QString& text) {
        field_->setText(text);
    });
    connect(preview_, &ChatAttachmentPreviewBar::clearRequested, provider_, &ChatConversationProvider::clearAttachment);
    connect(card_, &ChatAnnouncementCard::dismissRequested, this, [this] {
        startDetached(provider_->dismissAnnouncement(), "ChatConversationProvider.dismissAnnouncement");
    });
    connect(card_, &ChatAnnouncementCard::linkRequested, this, &ChatConversationScreen::openUrl);
    connect(list_, &ChatMessageListView::attachmentClicked, this, &ChatConversationScreen::openAttachment);
    connect(list_, &ChatMessageListView::reactionClicked, this, [this](int row, const QString& emoji) {
        startDetached(provider_->toggleReaction(provider_->messages()->at(row).id, emoji),
                      "ChatConversationProvider.toggleReaction");
    });
    // The row is turned into a message id at once, because new messages or a reload can change
    // what the row stands for while the picker is open.
    connect(list_, &ChatMessageListView::reactionPickerRequested, this, [this](int row) {
        startDetached(showReactionPicker(provider_->messages()->at(row).id), "ChatConversationScreen.showReactionPicker");
    });

    connect(provider_, &ChatConversationProvider::changed, this, &ChatConversationScreen::render);
    // The model's own signals render too, since the choice between the empty text and the list
    // depends on the row count.
    connect(provider_->messages(), &QAbstractItemModel::modelReset, this, &ChatConversationScreen::render);
    connect(provider_->messages(), &QAbstractItemModel::rowsInserted, this, &ChatConversationScreen::render);
    connect(provider_, &ChatConversationProvider::newMessageFromOthers, this, [this](const QString& text) {
        playAlertChime();
        showIncomingBannerAlert(text);
    });
    connect(provider_, &ChatConversationProvider::notice, this,
            [this](const QString& text, bool isError) { showSnack(text, isError); });

    applyColours();
    render();
}

ChatConversationScreen::~ChatConversationScreen() = default;

// A device left null falls back to the desktop one, which the accessors below create on first use.
// They look at devices_ on each call, so a replacement takes effect from the next request.
void ChatConversationScreen::setDevices(const Devices& devices) { devices_ = devices; }

OpenFileDialog& ChatConversationScreen::openFileDialog()
{
    if (devices_.openFile)
        return *devices_.openFile;
    // The desktop dialog is created once and kept in a member, so the reference handed out stays
    // good across the awaits of a running coroutine as long as the screen lives.
    if (!desktopOpenFile_)
        desktopOpenFile_ = std::make_unique<DesktopOpenFileDialog>();
    return *desktopOpenFile_;
}

SaveFileDialog& ChatConversationScreen::saveFileDialog()
{
    if (devices_.saveFile)
        return *devices_.saveFile;
    if (!desktopSaveFile_)
        desktopSaveFile_ = std::make_unique<DesktopSaveFileDialog>();
    return *desktopSaveFile_;
}

CameraCapture& ChatConversationScreen::camera()
{
    if (devices_.camera)
        return *devices_.camera;
    if (!desktopCamera_)
        desktopCamera_ = std::make_unique<DesktopCameraCapture>();
    return *desktopCamera_;
}

void ChatConversationScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown, so the flag keeps the start-up
    // and the navigator connection to a single time.
    if (started_)
        return;
    started_ = true;
    // Closing the page ends the polling at once, before the page itself goes.
    if (AppNavigator* navigator = AppNavigator::of(this)) {
        // The signal carries whichever page was popped; the comparison keeps polling alive when a
        // page opened on top of this one closes.
        connect(navigator, &AppNavigator::pagePopped, this, [this](QWidget* page) {
            if (page == this)
                provider_->stop();
        });
    }
    // After the first frame: until then the screen shows its spinner.
    QTimer::singleShot(0, this, &ChatConversationScreen::startUp);
}

void ChatConversationScreen::startUp()
{
    // Stays without a value when nobody is signed in. The provider is started all the same, just
    // with no own id to match senders against.
    std::optional<QString> ownUserId;
    if (AppProviders* providers = AppProviders::current(); providers && providers->auth() && providers->auth()->user())
        ownUserId = providers->auth()->user()->id;
    provider_->start(std::move(ownUserId));
}

// Copies the provider's present state instead of applying a single change, so any signal can call
// it, in any order and more than once. A new piece of provider state that the page shows belongs
// here.
void ChatConversationScreen::render()
{
    card_->setAnnouncement(provider_->announcement());
    // Loading is tested before the row count, so a conversation that has not arrived yet shows the
    // spinner and not the empty text. The casts bring the label and the list to one pointer type,
    // as the conditional operator requires.
    QWidget* page = provider_->isLoading() ? stack_->widget(0)
                    : provider_->messages()->rowCount() == 0 ? static_cast<QWidget*>(empty_)
                                                             : static_cast<QWidget*>(list_);
    stack_->setCurrentWidget(page);
    suggestions_->setSuggestions(provider_->suggestions());
    preview_->setAttachment(provider_->attachment());
    send_->setBusy(provider_->isSending(), 16);
    polish_->setBusy(provider_->isPolishing(), 14);
    // The typed text stays put while it is on its way, so a failed send keeps it for another try.
    field_->setReadOnly(provider_->isSending());
}

void ChatConversationScreen::applyColours()
{
    const ChatPalette c = ChatPalette::current();
    // setStyleSheet() raises a StyleChange event, which changeEvent() sends back into this method.
    // This early return ends that loop, so it has to stay ahead of the style sheet.
    if (!style_.needsRestyle(c))
        return;
    // The focused field trades padding for border so the text does not jump: vertically 1 + 9 and
    // 2 + 8 both make 10 pixels, horizontally 1 + 16 and 2 + 15 both make 17. Change the two rules
    // together. The arguments fill %1 to %7 in their order, and %4 serves both border lines.
    setStyleSheet(QStringLiteral(
                      "QWidget#chatMessageArea { background-color: %1; }"
                      "QStackedWidget#chatMessageStack, QStackedWidget#chatMessageStack > QWidget { background: transparent; }"
                      "QLabel#chatEmpty { color: %2; font-size: 14px; background: transparent; }"
                      "QWidget#chatComposer { background-color: %3; border-top: 1px solid %4; }"
                      "QLineEdit#chatMessageField { background-color: %5; color: %6; border: 1px solid %4; "
                      "border-radius: 20px; padding: 9px 16px; font-size: 14px; }"
                      "QLineEdit#chatMessageField:focus { border: 2px solid %7; padding: 8px 15px; }")
                      .arg(ChatPalette::css(c.page), ChatPalette::css(c.mutedText), ChatPalette::css(c.surface),
                           ChatPalette::css(c.border), ChatPalette::css(c.fieldFill), ChatPalette::css(c.text),
                           ChatPalette::css(c.accent)));
    attach_->setGlyph(kAttach, c.mutedText);
    // The drawer's state is read again here, so a theme change while it is open keeps the keyboard
    // sign and its amber colour.
    emoji_->setGlyph(drawer_->isVisible() ? kKeyboard : kEmoji, drawer_->isVisible() ? c.amber : c.mutedText);
    polish_->setGlyph(kSparkle, c.accent);
    send_->setGlyph(kSend, c.accent);
}

void ChatConversationScreen::changeEvent(QEvent* event)
{
    // Such events can arrive while the constructor is still running. send_ is the last of the
    // composer's buttons to be created, so testing it covers the other three.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && send_)
        applyColours();
    QWidget::changeEvent(event);
}

bool ChatConversationScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A tap into the field closes the emoji drawer.
    if (watched == field_ && event->type() == QEvent::MouseButtonPress && drawer_->isVisible())
        setEmojiDrawerOpen(false);
    // The base class returns false, so the press still reaches the field, which takes the focus
    // and places its cursor as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- composer ------------------------------------------------------------------------------------------

void ChatConversationScreen::sendMessage()
{
    // Blank text alone is not sent, but with an attachment it is: "  " plus a photo goes out. The
    // sending test is needed here because the Return key calls this method without passing through
    // the send button and its busy state.
    if ((field_->text().trimmed().isEmpty() && !provider_->attachment()) || provider_->isSending())
        return;
    setEmojiDrawerOpen(false);
    startDetached(sendTask(), "ChatConversationScreen.sendMessage");
}

QCoro::Task<void> ChatConversationScreen::sendTask()
{
    QPointer<ChatConversationScreen> self(this);
    // The text is copied before the await, so what is sent does not depend on the field
    // afterwards.
    const QString text = field_->text();
    const ChatConversationProvider::SendOutcome outcome = co_await provider_->send(text);
    // The field is cleared for the outcome "sent" alone; with any other outcome the typed text
    // remains.
    if (!self || outcome != ChatConversationProvider::SendOutcome::sent)
        co_return;
    field_->clear();
}

QCoro::Task<void> ChatConversationScreen::autoCorrectMessage()
{
    QPointer<ChatConversationScreen> self(this);
    const QString text = field_->text();
    const std::optional<QString> corrected = co_await provider_->polish(text);
    // Without a corrected text the field keeps what was typed, and nothing is reported from here.
    if (!self || !corrected)
        co_return;
    field_->setText(*corrected);
    field_->end(false);
}

QCoro::Task<void> ChatConversationScreen::showAttachmentPicker()
{
    QPointer<ChatConversationScreen> self(this);
    // Asked before the sheet opens and captured by value, so the builder does not need the screen
    // when it runs.
    const bool cameraAvailable = camera().isAvailable();
    AdaptiveSheetBuilder builder = [cameraAvailable](QWidget* frame) -> QWidget* {
        return new ChatAttachmentChoiceSheet(cameraAvailable, frame);
    };
    const QVariant choice = co_await showAdaptiveSheet(this, std::move(builder));
    // An invalid QVariant means that the sheet closed without a choice.
    if (!self || !choice.isValid())
        co_return;
    const QString value = choice.toString();
    try {
        std::optional<ChatAttachment> picked;
        if (value == QLatin1String("camera")) {
            const std::optional<QImage> photo = co_await camera().capture(this);
            // No photo, like no file path further down, ends the pick quietly and leaves an
            // attachment picked earlier in place.
            if (!self || !photo)
                co_return;
            picked = ChatAttachment::fromPhoto(*photo, QDateTime::currentDateTime());
        } else {
            // Only "camera" and "gallery" are tested by name; any other choice from the sheet is
            // handled as a document. The flag then settles the title, the allowed extensions and
            // the factory together.
            const bool gallery = value == QLatin1String("gallery");
            const QString title = gallery ? QStringLiteral("Upload Photo from Gallery") : QStringLiteral("Select Document / PDF");
            const QStringList extensions = gallery ? ChatAttachment::galleryExtensions() : ChatAttachment::documentExtensions();
            const std::optional<QString> path = co_await openFileDialog().choosePath(title, extensions);
            if (!self || !path || path->isEmpty())
                co_return;
            picked = gallery ? ChatAttachment::fromGalleryFile(*path) : ChatAttachment::fromDocument(*path);
        }
        provider_->setAttachment(std::move(*picked));
    } catch (const ChatAttachment::TooLarge& e) {
        // This message is shown as it stands, whereas the general handler puts "Could not pick
        // file: " in front. Handlers are tried in order, so the narrower one has to remain first.
        if (self)
            showSnack(QString::fromUtf8(e.what()), true);
    } catch (const std::exception& e) {
        if (self)
            showSnack(QStringLiteral("Could not pick file: ") + QString::fromUtf8(e.what()), true);
    }
}

void ChatConversationScreen::toggleEmojiPicker()
{
    const bool open = !drawer_->isVisible();
    // The field gives up the focus but keeps its cursor position, which insertEmoji() reads to
    // place the emoji.
    if (open)
        field_->clearFocus();
    setEmojiDrawerOpen(open);
}

void ChatConversationScreen::setEmojiDrawerOpen(bool open)
{
    // isVisibleTo() tells whether the drawer would show if the screen did, so the comparison also
    // holds while the screen itself is hidden, where isVisible() would be false in either state.
    if (open == drawer_->isVisibleTo(this))
        return;
    drawer_->setVisible(open);
    const ChatPalette c = ChatPalette::current();
    emoji_->setGlyph(open ? kKeyboard : kEmoji, open ? c.amber : c.mutedText);
}

void ChatConversationScreen::insertEmoji(const QString& emoji)
{
    // Positions count UTF-16 units, in QLineEdit as in ChatEmojiTabs::insert(). With "you"
    // selected in "Hi you", start is 3 and end is 6; an emoji of two units replaces the word and
    // the caret lands at 5. Without a selection both ends are the cursor, and nothing is replaced.
    int start = field_->cursorPosition();
    int end = start;
    if (field_->hasSelectedText()) {
        start = field_->selectionStart();
        end = start + int(field_->selectedText().size());
    }
    const ChatEmojiTabs::Edit edit = ChatEmojiTabs::insert(field_->text(), start, end, emoji);
    field_->setText(edit.text);
    // Has to follow setText(), which moves the cursor to the end of the text.
    field_->setCursorPosition(edit.caret);
}

// ---- messages ------------------------------------------------------------------------------------------

void ChatConversationScreen::openAttachment(int row)
{
    // The reference points into the model's vector and may not survive the next load. The
    // coroutines started below take the address and the name by value, so they do not depend on
    // it.
    const ChatMessageModel& m = provider_->messages()->at(row);
    if (!m.attachmentUrl)
        return;
    switch (m.attachmentKind()) {
    case ChatMessageModel::AttachmentKind::image:
        ChatImageViewerDialog::open(this, *m.attachmentUrl, m.attachmentName, baseUrl_);
        break;
    case ChatMessageModel::AttachmentKind::pdf:
        startDetached(openPdfViewer(*m.attachmentUrl, m.attachmentName), "ChatConversationScreen.openPdfViewer");
        break;
    case ChatMessageModel::AttachmentKind::file:
        startDetached(saveAttachment(*m.attachmentUrl, m.attachmentName), "ChatConversationScreen.saveAttachment");
        break;
    // The guard above has already returned for a message without an address; the case is here to
    // complete the switch.
    case ChatMessageModel::AttachmentKind::none:
        break;
    }
}

// Takes the id by value, since the coroutine needs it after the sheet has closed.
QCoro::Task<void> ChatConversationScreen::showReactionPicker(QString messageId)
{
    QPointer<ChatConversationScreen> self(this);
    AdaptiveSheetBuilder builder = [](QWidget* frame) -> QWidget* { return new ChatReactionPicker(frame); };
    const std::optional<QColor> transparent = QColor(Qt::transparent);
    const QVariant picked = co_await showAdaptiveSheet(this, std::move(builder), transparent, 120, 460);
    if (!self || !picked.isValid())
        co_return;
    co_await provider_->toggleReaction(messageId, picked.toString());
}

QCoro::Task<void> ChatConversationScreen::openPdfViewer(QString address, std::optional<QString> name)
{
    QPointer<ChatConversationScreen> self(this);
    AdaptiveSheetBuilder builder = [name](QWidget* frame) -> QWidget* { return new ChatPdfSheet(name, frame); };
    const QVariant choice = co_await showAdaptiveSheet(this, std::move(builder), std::nullopt, std::nullopt, 440);
    if (!self || !choice.isValid())
        co_return;
    // Only "open" leads to the launcher; any other valid choice saves the file.
    if (choice.toString() == QLatin1String("open"))
        openUrl(address);
    else
        co_await saveAttachment(address, name);
}

QCoro::Task<void> ChatConversationScreen::saveAttachment(QString address, std::optional<QString> name)
{
    // Only web addresses are fetched; a "file:" or custom-scheme address from a message does nothing.
    if (!UrlLauncher::isWebAddress(QUrl(address.trimmed(), QUrl::StrictMode)))
        co_return;
    AppProviders* providers = AppProviders::current();
    ApiClient* api = providers ? providers->api() : nullptr;
    if (!api)
        co_return;
    QPointer<ChatConversationScreen> self(this);
    try {
        // The token goes only to the configured server; a file elsewhere is fetched without it.
        QByteArray bytes = co_await api->getBytesAbsolute(address.trimmed());
        // Must come before saveFileDialog(), which reads members of the screen and may create the
        // dialog in one of them.
        if (!self)
            co_return;
        co_await downloadFileImpl(std::move(bytes), attachmentFileName(name, address), saveFileDialog(),
                                  QStringLiteral("Save attachment"));
    } catch (const std::exception& e) {
        if (self)
            showSnack(QStringLiteral("Could not download file: ") + errorText(e), true);
    }
}

void ChatConversationScreen::openUrl(const QString& address)
{
    if (address.trimmed().isEmpty())
        return;
    // Failures are silent: a link that cannot be opened does nothing.
    UrlLauncher::current().openWebAddress(address);
}

// ---- alerts --------------------------------------------------------------------------------------------

void ChatConversationScreen::playAlertChime()
{
    startDetached(SoundAlertService::instance().play(QStringLiteral("bell")), "ChatConversationScreen.playAlertChime");
}

void ChatConversationScreen::showIncomingBannerAlert(const QString& text)
{
    // The chime has no such test and sounds while the page is hidden too; only the banner depends
    // on a visible page.
    if (!isVisible())
        return;
    // The message area and the banner are both direct children of the screen, so this geometry is
    // already in the banner's coordinates.
    banner_->showMessage(title_, text, messageArea_->geometry());
}

void ChatConversationScreen::showSnack(const QString& text, bool isError)
{
    // Notices that arrive while the page is hidden are dropped, not kept for the next show.
    if (!isVisible())
        return;
    showSnackBar(this, text, isError ? kErrorRed : ChatPalette::of(false).accent, 2000);
}
