/*
 * Shows the support contacts as four tappable tiles on a self-painted dark panel and carries out
 * what each tile offers. The constructor settles the e-mail and phone first, since the tiles copy
 * them as their detail text, then stacks a header and the tiles. Three tiles build a link from the
 * stored contact and hand it to the platform's launcher, leaving the sheet open. Live chat instead
 * closes the host and pushes a page on the app's navigator. Styling hangs on the `sheetRole`
 * property, which the sheet's own style sheet selects by.
 */
#include "core/widgets/HelpSupportSheet.h"

#include "BuildSettings.h"
#include "core/services/UrlLauncher.h"
#include "core/utils/ContactLinks.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/LayoutButton.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/NativeScreenHooks.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Code points of the icon font, drawn through MaterialIcon.
constexpr char16_t kSupportAgentIcon = 0xf0e2;
constexpr char16_t kForumIcon = 0xe0bf;
constexpr char16_t kWhatsAppIcon = 0xea9c;
constexpr char16_t kCallIcon = 0xe0b0;
constexpr char16_t kMailIcon = 0xe158;
constexpr char16_t kForwardIcon = 0xe5cc;
// Colours for what is painted in code. The style sheet repeats some of them as text (kEmerald is
// its #10B981, kMutedOnDark its #94A3B8), so a change of colour has to be made in both places.
const QColor kPanel(QRgb(0xFF0F172A));
const QColor kTile(QRgb(0xFF1E293B));
const QColor kEmerald(QRgb(0xFF10B981));
const QColor kMutedOnDark(QRgb(0xFF94A3B8));

void openIfPossible(const QUrl& url)
{
    // A link the platform cannot open is dropped without a word; the user stays on the sheet.
    UrlLauncher& launcher = UrlLauncher::current();
    if (launcher.canOpen(url))
        launcher.open(url);
}

} // namespace

// `host` is both the Qt parent, which deletes the sheet along with itself, and the widget that
// closeHost() closes. It may be null.
HelpSupportSheet::HelpSupportSheet(const QString& email, const std::optional<QString>& phone, QWidget* host)
    : QWidget(host)
    , email_(email.isEmpty() ? QString::fromUtf8(build::supportEmail) : email)
    , phone_(phone && !phone->isEmpty() ? *phone : QString::fromUtf8(build::supportPhone))
    , host_(host)
{
    setObjectName(QStringLiteral("helpSupportSheet"));
    // Leaves the area outside the rounded corners see-through; the panel itself is filled in
    // paintEvent.
    setAttribute(Qt::WA_TranslucentBackground);
    // The rules match on `sheetRole`, so a label or button without that property gets only the
    // plain QLabel rule or none. The property is set while the widgets are built, before they are
    // first polished; changing it later would need the style applied again.
    setStyleSheet(QStringLiteral(
        "QLabel { background: transparent; color: #F8FAFC; }\n"
        "QLabel[sheetRole=\"muted\"] { color: #94A3B8; font-size: 13px; }\n"
        "QLabel[sheetRole=\"title\"] { color: #FFFFFF; font-size: 18px; font-weight: 700; }\n"
        "QLabel[sheetRole=\"tileTitle\"] { color: #F8FAFC; font-size: 15px; font-weight: 600; }\n"
        "QLabel[sheetRole=\"badge\"] { background-color: #10B981; color: #FFFFFF; font-size: 11px; "
        "font-weight: 700; border-radius: 8px; padding: 1px 7px; }\n"
        "QPushButton[sheetRole=\"tile\"] { background-color: #1E293B; border: 1px solid #334155; border-radius: 14px; "
        "min-height: 0px; padding: 0px; text-align: left; }\n"
        "QPushButton[sheetRole=\"tile\"]:hover { background-color: #243247; }\n"
        "QPushButton[sheetRole=\"tile\"]:pressed { background-color: #2B3A52; }\n"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 24);
    v->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* badge = new PlainLabel(this);
    badge->setFixedSize(48, 48);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcon::pixmap(kSupportAgentIcon, Qt::white, 26));
    // A radius of 24 on a 48 px square makes a full circle.
    badge->setStyleSheet(QStringLiteral("background-color: #10B981; border-radius: 24px;"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new PlainLabel(QStringLiteral("Help & Customer Support"), this);
    title->setObjectName(QStringLiteral("helpSupportTitle"));
    title->setProperty("sheetRole", QStringLiteral("title"));
    auto* subtitle = new PlainLabel(QStringLiteral("We are here to assist you anytime"), this);
    subtitle->setProperty("sheetRole", QStringLiteral("muted"));
    // English texts on a right-to-left page still start on the page's side, next to the badge.
    alignToPage(title);
    alignToPage(subtitle);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addWidget(badge);
    header->addLayout(titles, 1);
    v->addLayout(header);
    v->addSpacing(8);

    // The tiles' actions capture `this` and read the contacts when tapped, while the detail texts
    // are fixed here.
    v->addWidget(tile("liveChatTile", kForumIcon, QStringLiteral("Live Chat Support"),
                      QStringLiteral("Chat live with staff or support team"), true, [this] { openLiveChat(); }));
    v->addWidget(tile("whatsAppTile", kWhatsAppIcon, QStringLiteral("Chat on WhatsApp"), phone_, false,
                      [this] { openWhatsApp(); }));
    v->addWidget(tile("callTile", kCallIcon, QStringLiteral("Call Support Hotline"), phone_, false,
                      [this] { callHotline(); }));
    v->addWidget(tile("emailTile", kMailIcon, QStringLiteral("Email Support Desk"), email_, false,
                      [this] { sendEmail(); }));
}

// Builds one tile: a button with a row laid inside it, holding the icon, the title over the
// detail, and an arrow. The button belongs to the sheet and is returned for the caller to place.
// `objectName` also names the detail label, so "callTile" gives "callTileDetail". `onTap` must
// hold a function, as it is called without a check.
QWidget* HelpSupportSheet::tile(const char* objectName, char16_t icon, const QString& title, const QString& detail,
                                bool online, std::function<void()> onTap)
{
    auto* button = new LayoutButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("sheetRole", QStringLiteral("tile"));
    button->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* iconLabel = new PlainLabel(button);
    iconLabel->setFixedSize(40, 40);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setPixmap(MaterialIcon::pixmap(icon, kEmerald, 22));
    // The emerald again, as 16, 185, 129, at an alpha of 38 out of 255, about 15 %.
    iconLabel->setStyleSheet(QStringLiteral("background-color: rgba(16, 185, 129, 38); border-radius: 12px;"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* titleLabel = new PlainLabel(title, button);
    titleLabel->setProperty("sheetRole", QStringLiteral("tileTitle"));
    titleRow->addWidget(titleLabel);
    // The badge is a fixed label chosen by the caller; nothing here asks whether anyone is online.
    if (online) {
        auto* badge = new PlainLabel(QStringLiteral("Online"), button);
        badge->setObjectName(QStringLiteral("onlineBadge"));
        badge->setProperty("sheetRole", QStringLiteral("badge"));
        titleRow->addWidget(badge);
    }
    // Takes up the spare width, so that title and badge stay together at the start of the row.
    titleRow->addStretch(1);
    auto* detailLabel = new PlainLabel(detail, button);
    detailLabel->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Detail"));
    detailLabel->setProperty("sheetRole", QStringLiteral("muted"));
    alignToPage(detailLabel);
    texts->addLayout(titleRow);
    texts->addWidget(detailLabel);
    auto* arrow = new PlainLabel(button);
    // The direction is read once, while the tile is built.
    arrow->setPixmap(pointingAlong(MaterialIcon::pixmap(kForwardIcon, kMutedOnDark, 22), button->layoutDirection()));
    row->addWidget(iconLabel);
    row->addLayout(texts, 1);
    row->addWidget(arrow);
    // Lets presses and hovering on the labels reach the button beneath. This has to come after the
    // last child is created, since a label added later would swallow clicks on its area.
    for (QWidget* child : button->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With the sheet as context, the connection ends when the sheet is destroyed, so the captured
    // `this` cannot outlive it.
    connect(button, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

QUrl HelpSupportSheet::whatsAppUrl(const QString& phone)
{
    return ContactLinks::whatsApp(phone, QString::fromUtf8(whatsAppGreeting));
}

QUrl HelpSupportSheet::telUrl(const QString& phone) { return ContactLinks::tel(phone); }

QUrl HelpSupportSheet::mailtoUrl(const QString& email)
{
    // The address is encoded as well: one from the server carrying "?" or "&" must not add its own
    // parameters (a body, or an attachment some mail programs honour) to the message.
    return ContactLinks::mailto(email, QString::fromUtf8(emailSubject));
}

void HelpSupportSheet::openLiveChat()
{
    // The navigator is looked up before the host closes, while the sheet still has its place in
    // the widget tree. The QPointer turns null if closing destroys the navigator.
    QPointer<AppNavigator> nav = AppNavigator::of(host_ ? host_ : this);
    closeHost();
    // From here on no member is touched, as closing the host may have taken the sheet with it.
    // Without a navigator or a chat list hook the sheet is closed and no page opens.
    const NativeScreenHooks::Screen& chatList = NativeScreenHooks::current().staffChatList;
    if (nav && chatList)
        nav->push(chatList());
}

void HelpSupportSheet::openWhatsApp()
{
    openIfPossible(whatsAppUrl(phone_));
}

void HelpSupportSheet::callHotline()
{
    openIfPossible(telUrl(phone_));
}

void HelpSupportSheet::sendEmail()
{
    openIfPossible(mailtoUrl(email_));
}

// Closes whatever shows the sheet. A dialog is rejected, so code waiting for its result sees a
// dismissal; another widget is closed; a sheet that is its own window is only hidden. Without a
// host, the window around the sheet is taken.
void HelpSupportSheet::closeHost()
{
    QWidget* host = host_ ? host_ : window();
    if (auto* dialog = qobject_cast<QDialog*>(host))
        dialog->reject();
    else if (host && host != this)
        host->close();
    else
        hide();
}

void HelpSupportSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath panel;
    const qreal r = 20;
    panel.addRoundedRect(box, r, r);
    panel.addRect(QRectF(box.left(), box.bottom() - r, box.width(), r)); // square bottom corners
    p.fillPath(panel.simplified(), kPanel);
}

// Without a host the new sheet has no parent, and the caller has to own it.
HelpSupportSheet* buildHelpSupportDrawerSheet(QWidget* host, const QString& email, const std::optional<QString>& phone)
{
    return new HelpSupportSheet(email, phone, host);
}
