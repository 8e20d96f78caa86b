/*
 * Builds the sheet shown after a ticket is created: a title, an optional device chip and three
 * tappable tiles. The constructor takes its texts from RepairTicketShare and reads the ticket only
 * while building, keeping no reference to it. Each tile carries a choice word, and clicking it
 * closes the sheet with that word as the result. The sheet itself opens no link and copies
 * nothing; showTicketShareSheet acts on the word afterwards.
 */
#include "features/repair/widgets/TicketShareSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/repair/RepairTicketShare.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCheck = 0xe5ca;
constexpr char16_t kChat = 0xe0b7;
constexpr char16_t kShare = 0xe80d;
constexpr char16_t kCheckCircle = 0xe86c;
const QColor kWhatsAppGreen(0x25, 0xD3, 0x66);
const QColor kSuccess(0x16, 0xA3, 0x4A);

// Takes the theme's border colour when it is built; a later theme change does not recolour the
// line.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().border().name()));
    return line;
}

} // namespace

TicketShareSheet::TicketShareSheet(const json::Object& ticket, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ticketShareSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 16);
    column->setSpacing(10);

    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    // The radius is half the 4 px height, which rounds the ends of the handle fully.
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(theme.border().name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* header = new QHBoxLayout;
    auto* badge = new PlainLabel(this);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcon::pixmap(kCheck, kSuccess, 24));
    // The tint is kSuccess at 15 per cent: 0x16, 0xA3, 0x4A are 22, 163, 74. Change the two
    // together. A radius of 20 on a 40 px square makes a circle.
    badge->setStyleSheet(QStringLiteral("background: rgba(22,163,74,0.15); border-radius: 20px;"));
    header->addWidget(badge);
    auto* title = new PlainLabel(RepairTicketShare::shareTitle(ticket), this);
    title->setObjectName(QStringLiteral("ticketShareTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    column->addLayout(header);

    const QString chipText = RepairTicketShare::deviceChip(ticket);
    // Without a device there is no chip at all, rather than an empty pill.
    if (!chipText.isEmpty()) {
        auto* chip = new PlainLabel(chipText, this);
        chip->setObjectName(QStringLiteral("ticketShareDevice"));
        chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 12px;")
                                .arg(theme.inputFill().name(), theme.secondaryText().name()));
        column->addWidget(chip, 0, Qt::AlignLeft);
    }
    column->addWidget(divider(this));

    // The phone only changes the tile's subtitle; the address opened later is worked out without
    // it.
    const json::Value* phone = ticket.if_contains("customer_phone");
    const QString phoneText = phone ? json::anyTextOf(*phone).value_or(QString()) : QString();
    // The choice words are a contract with showTicketShareSheet, which compares them literally. A
    // word changed here alone would close the sheet and do nothing.
    column->addWidget(tile(kChat, kWhatsAppGreen, QStringLiteral("Share via WhatsApp"),
                           phoneText.isEmpty() ? QStringLiteral("Opens WhatsApp with the message")
                                               : QStringLiteral("Send to ") + phoneText,
                           QStringLiteral("whatsapp"), QStringLiteral("ticketShareWhatsApp")));
    column->addWidget(tile(kShare, theme.secondaryText(), QStringLiteral("System Share (SMS / Other Apps)"),
                           QStringLiteral("Send the tracking link anywhere"), QStringLiteral("share"),
                           QStringLiteral("ticketShareSystem")));
    column->addWidget(divider(this));
    // "done" matches no branch in the opener, so this tile just closes the sheet.
    column->addWidget(tile(kCheckCircle, theme.secondaryText(), QStringLiteral("Done"),
                           QStringLiteral("Back to the ticket register"), QStringLiteral("done"),
                           QStringLiteral("ticketShareDone")));
    column->addStretch(1);
}

// Makes a push button without text of its own and lays an icon and two labels over it, because a
// plain button cannot style a title and a subtitle separately.
QPushButton* TicketShareSheet::tile(char16_t glyph, const QColor& colour, const QString& title, const QString& subtitle,
                                    const QString& choice, const QString& objectName)
{
    const AppTheme theme = currentTheme();
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so the minimum height makes room for both lines.
    button->setMinimumHeight(56);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 8px; text-align: left; }"
                                         "QPushButton:hover { background: %1; }")
                              .arg(theme.inputFill().name()));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(14);
    auto* icon = new PlainLabel(button);
    icon->setPixmap(MaterialIcon::pixmap(glyph, colour, 24));
    // The icon and labels let the mouse through; otherwise they would cover the button and take
    // the pointer events meant for it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new PlainLabel(title, button);
    QFont f = heading->font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme.strongText().name()));
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new PlainLabel(subtitle, button);
    // The name derives from the tile's, for example "ticketShareWhatsAppSubtitle".
    line->setObjectName(objectName + QStringLiteral("Subtitle"));
    line->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(heading);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    // The choice is captured by value because the click comes long after this call's reference
    // parameters are gone.
    connect(button, &QPushButton::clicked, this, [this, choice] { AdaptiveSheetHost::close(this, choice); });
    return button;
}
