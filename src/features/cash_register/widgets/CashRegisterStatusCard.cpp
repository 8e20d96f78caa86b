/*
 * Lays out the open shift's figures as a tinted card, with a badge above a grid of captions and
 * amounts. The constructor builds the labels once, the grid lines through addLine(), and ends by
 * filling them with setTexts(). Later updates go through setTexts() alone, which changes texts and
 * leaves layout and colours as they are. The colours come from the theme current at construction,
 * so the card keeps them for as long as it lives.
 */
#include "features/cash_register/widgets/CashRegisterStatusCard.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "l10n/AppLocalizations.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char16_t kCheckCircle = 0xe86c;
// The card's tint: green in the light theme, dark slate in the dark one.
const QColor kLightFill(0xF0, 0xFD, 0xF4);
// The border colours also paint the divider above the expected cash, so outline and divider match
// in both themes.
const QColor kLightBorder(0xBB, 0xF7, 0xD0);
const QColor kDarkFill(0x1E, 0x29, 0x3B);
const QColor kDarkBorder(0x33, 0x41, 0x55);
} // namespace

CashRegisterStatusCard::CashRegisterStatusCard(const Texts& texts, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("cashRegisterStatusCard"));
    const AppTheme theme = currentTheme();
    const bool dark = theme.brightness() == Brightness::dark;
    const StatusPalette status = theme.statusPalette();
    // The selector limits fill and border to the card; bare declarations would be inherited by the
    // labels and frames inside it. It works only while it equals the object name set above, and
    // the badge box below follows the same pattern.
    setStyleSheet(QStringLiteral("#cashRegisterStatusCard { background-color: %1; border: 1px solid %2; "
                                 "border-radius: 16px; }")
                      .arg((dark ? kDarkFill : kLightFill).name(), (dark ? kDarkBorder : kLightBorder).name()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* badgeBox = new QFrame(this);
    badgeBox->setObjectName(QStringLiteral("statusCardBadgeBox"));
    // In the light theme the badge has a slightly deeper green than the card's own fill, so that
    // it stands out; the dark theme takes the palette's success container.
    const QColor badgeFill = dark ? status.successContainer : QColor(0xDC, 0xFC, 0xE7);
    badgeBox->setStyleSheet(QStringLiteral("#statusCardBadgeBox { background-color: %1; border-radius: 14px; }")
                                .arg(badgeFill.name()));
    auto* badgeRow = new QHBoxLayout(badgeBox);
    badgeRow->setContentsMargins(10, 5, 12, 5);
    badgeRow->setSpacing(6);
    auto* icon = new PlainLabel(badgeBox);
    icon->setPixmap(MaterialIcon::pixmap(kCheckCircle, status.successAccent, 18));
    badgeRow->addWidget(icon);
    badge_ = new PlainLabel(badgeBox);
    badge_->setObjectName(QStringLiteral("statusCardBadge"));
    QFont badgeFont = badge_->font();
    badgeFont.setWeight(QFont::DemiBold);
    badge_->setFont(badgeFont);
    badge_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(status.successAccent.name()));
    badgeRow->addWidget(badge_);
    auto* badgeLine = new QHBoxLayout;
    badgeLine->addWidget(badgeBox);
    // The stretch takes up the rest of the line, so the badge stays as wide as its content instead
    // of spanning the card.
    badgeLine->addStretch(1);
    column->addLayout(badgeLine);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // The captions' column takes the spare width, which leaves the amounts' column only as wide as
    // its content needs.
    grid->setColumnStretch(0, 1);
    const AppLocalizations words = AppLocalizations::current();
    openingFloat_ = addLine(grid, 0, words.openingFloat(), "statusCardOpeningFloat", false);
    sales_ = addLine(grid, 1, words.salesThisShift(), "statusCardSales", false);
    cashIn_ = addLine(grid, 2, words.cashIn(), "statusCardCashIn", false);
    cashOut_ = addLine(grid, 3, words.cashOut(), "statusCardCashOut", false);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background-color: %1; border: none;")
                               .arg((dark ? kDarkBorder : kLightBorder).name()));
    // Spans both columns of row 4, between the four plain lines and the emphasised total in row 5.
    // The row numbers are fixed, so another line above the divider means moving both down.
    grid->addWidget(divider, 4, 0, 1, 2);
    expectedCash_ = addLine(grid, 5, words.expectedCash(), "statusCardExpectedCash", true);
    column->addLayout(grid);

    // Has to come last: setTexts() writes to the badge and all the amount labels, which are null
    // until the code above has made them.
    setTexts(texts);
}

// Adds a caption and an empty amount label as one grid row. Only the amount label is returned,
// because the caption is never changed afterwards, while setTexts() fills the amount. `emphasis`
// makes the pair larger and bold and gives the caption the strong colour that amounts have anyway.
QLabel* CashRegisterStatusCard::addLine(QGridLayout* grid, int row, const QString& label, const char* objectName,
                                        bool emphasis)
{
    const AppTheme theme = currentTheme();
    auto* name = new PlainLabel(label, this);
    auto* value = new PlainLabel(this);
    value->setObjectName(QString::fromLatin1(objectName));
    value->setAlignment(Qt::AlignVCenter);
    // Lets an amount be marked with the mouse and copied.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = name->font();
    font.setPixelSize(emphasis ? 17 : 15);
    font.setWeight(emphasis ? QFont::Bold : QFont::Normal);
    name->setFont(font);
    value->setFont(font);
    const QColor nameColour = emphasis ? theme.strongText() : theme.secondaryText();
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(nameColour.name()));
    value->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.strongText().name()));
    grid->addWidget(name, row, 0);
    grid->addWidget(value, row, 1);
    // Each label at the page's reading edge and its amount at the other, on a right-to-left page too (an
    // English label or an amount would otherwise follow its own text's direction to the middle).
    alignToPage(name);
    alignToPage(value, Qt::AlignTrailing);
    return value;
}

void CashRegisterStatusCard::setTexts(const Texts& texts)
{
    // Kept whole so that texts() returns exactly what was last given, apart from the labels.
    texts_ = texts;
    // Only the terminal is set into a translated phrase; the five amounts are shown just as they
    // come.
    badge_->setText(AppLocalizations::current().registerOpenBadge(texts.terminal));
    openingFloat_->setText(texts.openingFloat);
    sales_->setText(texts.sales);
    cashIn_->setText(texts.cashIn);
    cashOut_->setText(texts.cashOut);
    expectedCash_->setText(texts.expectedCash);
}
