/*
 * Shows the parked carts of a PosProvider and lets the cashier park the current one, resume one or
 * delete one. The sheet keeps no cart list of its own: refresh() rebuilds the title, the hold
 * button and the rows from the provider when the sheet is made and again on its changed signal.
 * Button clicks start detached coroutines that await the provider and then report through a snack
 * bar. Holding and resuming close the sheet, so they report on the screen beneath it.
 */
#include "features/pos/screens/HeldCartsSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/utils/Detached.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/PosProvider.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The cashier is told the cart is kept once it is on disk, on the screen that stays.
QCoro::Task<void> holdThenTell(QPointer<PosProvider> pos, QPointer<QWidget> stays)
{
    // pos is used without a test: the click handlers test it just before, and a QCoro task runs at
    // once up to its first wait. The widget is tested only after the wait, since it may be
    // destroyed meanwhile.
    const bool kept = co_await pos->holdCurrentCart();
    if (!stays)
        co_return;
    if (kept)
        showSnackBar(stays, AppLocalizations::current().cartPutOnHold());
    else
        showSnackBar(stays, PosProvider::holdNotSavedMessage, snackColors::failure());
}

// The cart the resume parks is listed once it is on disk; the cashier hears only when the disk refused it.
QCoro::Task<void> resumeThenTell(QPointer<PosProvider> pos, HeldCart held, QPointer<QWidget> stays)
{
    // The cart was taken by value, so the coroutine owns its copy and the row it came from may
    // vanish during the wait.
    const bool parkedKept = co_await pos->resumeHeldCart(std::move(held));
    if (stays && !parkedKept)
        showSnackBar(stays, PosProvider::holdNotSavedMessage, snackColors::failure());
}

QCoro::Task<void> deleteThenTell(QPointer<PosProvider> pos, QString id, QPointer<QWidget> stays)
{
    const bool deleted = co_await pos->deleteHeldCart(std::move(id));
    if (stays && !deleted)
        showSnackBar(stays, HeldCartsSheet::deleteNotSavedMessage, snackColors::failure());
}

} // namespace

const QString HeldCartsSheet::deleteNotSavedMessage =
    QStringLiteral("The held cart could not be deleted on this computer: it will be back after a restart.");

// The provider and the reporting screen are held through QPointer, so either may be destroyed
// while the sheet is open; code that uses pos_ later has to test it first. Without a reportTo,
// holding and resuming show no message.
HeldCartsSheet::HeldCartsSheet(PosProvider& pos, CurrencyFormatter money, QWidget* parent, QWidget* reportTo)
    : QWidget(parent), pos_(&pos), reportTo_(reportTo), money_(std::move(money))
{
    setObjectName(QStringLiteral("heldCartsSheet"));
    const AppLocalizations texts = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    title_ = new PlainLabel(this);
    title_->setObjectName(QStringLiteral("heldCartsTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    header->addWidget(title_, 1);
    hold_ = new QPushButton(MaterialIcon::themed(glyph::pause, ThemeInk::primary, 18), texts.holdCurrentCart(), this);
    hold_->setObjectName(QStringLiteral("holdCurrentCartButton"));
    hold_->setProperty("variant", QStringLiteral("text"));
    header->addWidget(hold_);
    column->addLayout(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme.border().name()));
    column->addWidget(line);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rows_ = new QWidget(scroll);
    rowsColumn_ = new QVBoxLayout(rows_);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(0);
    scroll->setWidget(rows_);
    column->addWidget(scroll, 1);
    setMinimumHeight(320);

    connect(hold_, &QPushButton::clicked, this, [this] {
        // Tested again at click time. With nothing to park the sheet stays open and no message
        // appears.
        if (!pos_ || pos_->cartIsEmpty())
            return;
        // The cart is parked at once; the message goes to the screen that stays (a message bar of this
        // sheet's own window would close with it).
        startDetached(holdThenTell(pos_, reportTo_), "HeldCartsSheet.hold");
        // The coroutine already has its own copies of both pointers and none to this sheet, so
        // closing does not cut the hold short.
        AdaptiveSheetHost::close(this);
    });
    connect(&pos, &PosProvider::changed, this, &HeldCartsSheet::refresh);
    // The signal reports later changes only, so the first fill needs a call of its own.
    refresh();
}

QCoro::Task<void> HeldCartsSheet::open(QWidget* context, PosProvider& pos, CurrencyFormatter money)
{
    QPointer<PosProvider> target(&pos);
    const QPointer<QWidget> stays(context);
    // The builder captures copies, not the reference parameter, and gives no sheet if the provider
    // is gone by the time it is called.
    const AdaptiveSheetBuilder builder = [target, money, stays](QWidget* frame) -> QWidget* {
        return target ? new HeldCartsSheet(*target, money, frame, stays) : nullptr;
    };
    co_await showAdaptiveSheet(context, builder, std::nullopt, 620, 560);
}

QString HeldCartsSheet::titleText() const { return title_->text(); }

// Counts the resume buttons by object name, searching nested children. This equals the number of
// carts only while a row has exactly one button of that name.
int HeldCartsSheet::rowCount() const { return rows_->findChildren<QPushButton*>(QStringLiteral("heldCartResume")).size(); }

// Rebuilds the rows from scratch instead of comparing old with new, so widgets inside rows must
// not be remembered between calls.
void HeldCartsSheet::refresh()
{
    if (!pos_)
        return;
    const AppLocalizations texts = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    const std::vector<HeldCart> carts = pos_->heldCarts();
    title_->setText(texts.heldOrdersTitle(int(carts.size())));
    // Follows the same condition as the click handler: an empty cart offers nothing to hold.
    hold_->setVisible(!pos_->cartIsEmpty());
    clearLayout(rowsColumn_);
    if (carts.empty()) {
        auto* none = new PlainLabel(texts.noHeldOrders(), rows_);
        none->setObjectName(QStringLiteral("noHeldOrders"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(160);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
        rowsColumn_->addWidget(none);
        // Returning before the stretch leaves the whole column to the label, which centres its
        // text in it.
        return;
    }
    for (const HeldCart& cart : carts) {
        auto* row = new QWidget(rows_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 10);
        h->setSpacing(12);
        auto* badge = new PlainLabel(row);
        badge->setFixedSize(40, 40);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(MaterialIcon::pixmap(glyph::shoppingCart, theme.colorScheme().primary, 20));
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;")
                                 .arg(theme.colorScheme().primaryContainer.name()));
        h->addWidget(badge);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* name = new PlainLabel(cart.name, row);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        auto* sub = new PlainLabel(texts.heldCartSubtitle(int(cart.itemCount()), money_.format(cart.total(pos_ ? pos_->minorDecimals() : 2))), row);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
        text->addWidget(name);
        text->addWidget(sub);
        h->addLayout(text, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("heldCartDelete"));
        remove->setIcon(MaterialIcon::icon(glyph::trash, QColor(0xDC, 0x26, 0x26), 20));
        remove->setAutoRaise(true);
        h->addWidget(remove);
        auto* resume = new QPushButton(texts.resume(), row);
        resume->setObjectName(QStringLiteral("heldCartResume"));
        h->addWidget(resume);
        rowsColumn_->addWidget(row);
        auto* divider = new QFrame(rows_);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.border().name()));
        rowsColumn_->addWidget(divider);
        // cart refers to an element of the local vector, which ends with this call; the handlers
        // therefore capture copies.
        const QString id = cart.id;
        connect(remove, &QToolButton::clicked, this, [this, id] {
            // The sheet stays open after a delete, so it passes itself as the place for the
            // failure message instead of reportTo_.
            if (pos_)
                startDetached(deleteThenTell(pos_, id, this), "HeldCartsSheet.delete");
        });
        // Captures the whole cart as it was when the row was built, not just its id as for delete.
        // The sheet closes even if the provider is gone.
        connect(resume, &QPushButton::clicked, this, [this, cart] {
            if (pos_)
                startDetached(resumeThenTell(pos_, cart, reportTo_), "HeldCartsSheet.resume");
            AdaptiveSheetHost::close(this);
        });
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    rowsColumn_->addStretch();
}
