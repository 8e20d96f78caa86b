/*
 * Lays out one cart line and refreshes its texts in place. The constructor builds the widgets
 * without content, so update() has to follow before the row shows an item. The buttons change no
 * quantity themselves: they pass the row's key to the owner's callbacks, and the new number
 * appears when the owner calls update() again. The full product name is kept apart from its label,
 * because it is cut anew for each width.
 */
#include "features/pos/widgets/CartLineRow.h"

#include "core/utils/MoneyMath.h"
#include "core/utils/PercentText.h"
#include "core/utils/PlainToolTip.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr char16_t kRemove = 0xe15b;
constexpr char16_t kAdd = 0xe145;
// A fixed width in pixels keeps the totals of stacked rows in one column, whatever their digits.
constexpr int kTotalColumn = 75;
} // namespace

// Both callbacks must be callable, since a click calls them without a check.
CartLineRow::CartLineRow(QString key, std::function<void(const QString&)> onIncrement,
                         std::function<void(const QString&)> onDecrement, QWidget* parent)
    : QWidget(parent), key_(std::move(key))
{
    setObjectName(QStringLiteral("cartLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    name_ = new PlainLabel(this);
    name_->setObjectName(QStringLiteral("cartLineName"));
    name_->setWordWrap(true);
    name_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    price_ = new PlainLabel(this);
    price_->setObjectName(QStringLiteral("cartLinePrice"));
    tax_ = new PlainLabel(this);
    tax_->setObjectName(QStringLiteral("cartLineTax"));
    text->addWidget(name_);
    text->addWidget(price_);
    text->addWidget(tax_);
    // Stretch 1 gives the spare width to the texts; the stepper and the total keep their own.
    row->addLayout(text, 1);

    auto* stepper = new QFrame(this);
    stepper->setObjectName(QStringLiteral("cartLineStepper"));
    auto* steps = new QHBoxLayout(stepper);
    steps->setContentsMargins(2, 0, 2, 0);
    steps->setSpacing(0);
    minus_ = new QToolButton(stepper);
    minus_->setObjectName(QStringLiteral("cartLineMinus"));
    plus_ = new QToolButton(stepper);
    plus_->setObjectName(QStringLiteral("cartLinePlus"));
    quantity_ = new PlainLabel(stepper);
    quantity_->setObjectName(QStringLiteral("cartLineQuantity"));
    quantity_->setAlignment(Qt::AlignCenter);
    quantity_->setMinimumWidth(28);
    quantity_->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none;"));
    for (QToolButton* b : {minus_, plus_}) {
        b->setFixedSize(32, 32);
        b->setAutoRaise(true);
        b->setIconSize(QSize(18, 18));
        b->setCursor(Qt::PointingHandCursor);
    }
    steps->addWidget(minus_);
    steps->addWidget(quantity_);
    steps->addWidget(plus_);
    row->addWidget(stepper, 0, Qt::AlignVCenter);

    total_ = new PlainLabel(this);
    total_->setObjectName(QStringLiteral("cartLineTotal"));
    total_->setFixedWidth(kTotalColumn);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    row->addWidget(total_, 0, Qt::AlignVCenter);

    // The callback gets a reference to the row's own key, so an owner that needs the key beyond
    // the row's life has to copy it.
    connect(plus_, &QToolButton::clicked, this, [this, f = std::move(onIncrement)] { f(key_); });
    connect(minus_, &QToolButton::clicked, this, [this, f = std::move(onDecrement)] { f(key_); });
}

QString CartLineRow::quantityText(double quantity)
{
    // A value equal to its floor is whole: 3.0 gives "3", while 1.5 has the floor 1 and gets two
    // decimals.
    if (std::floor(quantity) == quantity)
        return formatFixed(quantity, 0);
    return formatFixed(quantity, 2);
}

// This overload hides QWidget::update(), so a plain repaint request on a CartLineRow needs the
// qualified name.
void CartLineRow::update(const CartItem& item, const CurrencyFormatter& money, const QString& taxLabel, int decimals)
{
    const AppTheme theme = currentTheme();
    const QColor muted = theme.secondaryText();
    const QColor primary = theme.colorScheme().primary;
    // Stored before elideName() runs, which cuts from this full text and not from what the label
    // shows.
    shownName_ = item.product.name;
    elideName();
    // The tooltip carries the whole name, also when the label shows only part of it.
    name_->setToolTip(plainToolTip(item.product.name));
    const AppLocalizations texts = AppLocalizations::current();
    price_->setText(texts.pricePerUnit(money.format(item.product.salePrice), texts.unitName(item.product.unit)));
    price_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(muted.name()));
    if (item.product.taxRate > 0) {
        tax_->setText(texts.cartLineTax(taxLabel, percentText(item.product.taxRate), money.format(item.taxAmount(decimals))));
        tax_->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(muted.name()));
        tax_->show();
    } else {
        // The label keeps its old text while hidden; taxShown() goes by the hidden flag and so
        // returns an empty string.
        tax_->hide();
    }
    quantity_->setText(quantityText(item.quantity));
    // The minus stays active at 1 (it removes the line) and is only drawn dimmed.
    QColor minusColour = primary;
    // Alpha 110 of 255 is a little under half strength. A quantity of 0.5 is dimmed like 1, while
    // 2 is drawn in full.
    if (item.quantity <= 1.0)
        minusColour.setAlpha(110);
    minus_->setIcon(MaterialIcon::icon(kRemove, minusColour, 18));
    plus_->setIcon(MaterialIcon::icon(kAdd, primary, 18));
    // Set on each update so that the border takes the current theme's colour. The lookup relies on
    // the object name given in the constructor; its result is used without a null check, so both
    // names must change together.
    findChild<QFrame*>(QStringLiteral("cartLineStepper"))
        ->setStyleSheet(QStringLiteral("#cartLineStepper { border: 1px solid %1; border-radius: 17px; }")
                            .arg(theme.border().name()));
    total_->setText(money.format(item.lineAmount(decimals)));
}

void CartLineRow::resizeEvent(QResizeEvent* event)
{
    // Another width wraps the name differently, so the cut is worked out again from the full name.
    QWidget::resizeEvent(event);
    elideName();
}

void CartLineRow::elideName()
{
    // Two lines at most, the rest cut with an ellipsis.
    const QFontMetrics metrics(name_->font());
    // Before the first layout the label may have no width to measure against. The full name is set
    // then, and a later resize cuts it.
    const int width = name_->contentsRect().width();
    if (width <= 0) {
        name_->setText(shownName_);
        return;
    }
    const int limit = metrics.lineSpacing() * 2;
    // The rectangle is far taller than any name needs, so only the width decides where lines
    // break. Breaking inside words is allowed, so one long word is measured as several lines too.
    auto height = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text).height();
    };
    QString name = shownName_;
    if (height(name) > limit) {
        // Binary search for the longest beginning that fits with its ellipsis; lo is a length that
        // fits or 0. Rounding mid up makes the loop end: with lo 4 and hi 5 it tests 5, where
        // rounding down would test 4 again and again.
        qsizetype lo = 0, hi = name.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (height(name.left(mid) + QStringLiteral("…")) <= limit)
                lo = mid;
            else
                hi = mid - 1;
        }
        // Trimming drops a space left at the cut, so the ellipsis follows the last word directly.
        name = name.left(lo).trimmed() + QStringLiteral("…");
    }
    // Setting a label's text can ask for a new layout, and this also runs from resizeEvent(), so
    // unchanged text is left alone.
    if (name_->text() != name)
        name_->setText(name);
}

QString CartLineRow::quantityShown() const { return quantity_->text(); }
QString CartLineRow::totalShown() const { return total_->text(); }
// isHidden() reads the label's own flag, so the answer also holds while the row itself is not on
// screen.
QString CartLineRow::taxShown() const { return tax_->isHidden() ? QString() : tax_->text(); }
