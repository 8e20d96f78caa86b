/*
 * Builds and runs the dialog that records a cash movement. The base class supplies the frame, the
 * buttons and the busy state; this class adds the category, amount and reason and implements
 * submit(). That checks the amount and starts send(), which waits for the provider and then either
 * closes the dialog or shows the failure. present() waits for the dialog to close and reports the
 * outcome.
 */
#include "features/cash_register/screens/CashMovementSheet.h"

#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/cash_register/CashAmounts.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "l10n/AppLocalizations.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr char16_t kExpandMore = 0xe5cf;

// The application's style sheet leaves drop-downs without Qt's arrow; this one draws its own.
class CategoryBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base paints first; otherwise the box would cover the arrow.
        QComboBox::paintEvent(event);
        QPainter painter(this);
        const QPixmap arrow = MaterialIcon::pixmap(kExpandMore, currentTheme().secondaryText(), 20);
        // The size is taken in device-independent pixels, as the widget's width is, so the arrow
        // sits right on scaled displays. In a box 300 wide and 40 high, a 20 by 20 arrow lands at
        // x 270, y 10.
        const QSize size = arrow.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint(width() - size.width() - 10, (height() - size.height()) / 2), arrow);
    }
};

QString titleFor(const QString& type)
{
    const AppLocalizations texts = AppLocalizations::current();
    // Any type other than "cash_in" gets the cash-out title.
    return type == u"cash_in" ? texts.recordCashIn() : texts.recordCashOut();
}
} // namespace

CashMovementSheet::CashMovementSheet(CashRegisterProvider& provider, const QString& type, QWidget* parent)
    : CashRegisterSheet(provider, QStringLiteral("cashMovementSheet"), titleFor(type),
                        AppLocalizations::current().record(), parent),
      type_(type)
{
    const QStringList codes = CashAmounts::categories(type);
    // The first code is preset to agree with the entry the box shows at first. constFirst() needs
    // a list that is not empty, so categories() must give at least one code for the type.
    category_ = codes.constFirst();

    const AppLocalizations texts = AppLocalizations::current();
    auto* caption = new PlainLabel(texts.category(), this);
    categories_ = new CategoryBox(this);
    categories_->setObjectName(QStringLiteral("registerCategory"));
    categories_->setMinimumHeight(40);
    for (const QString& code : codes)
        categories_->addItem(CashAmounts::categoryLabel(code), code);
    caption->setBuddy(categories_);
    // activated() fires only when the user picks an entry, not while the box is filled, which is
    // why category_ is preset above.
    connect(categories_, &QComboBox::activated, this, [this](int index) {
        const QString code = categories_->itemData(index).toString();
        if (!code.isEmpty())
            category_ = code;
    });
    auto* pair = new QVBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(caption);
    pair->addWidget(categories_);
    column()->addLayout(pair);

    amount_ = addField(texts.amount(), QStringLiteral("registerAmountField"), true);
    reason_ = addField(texts.reasonOptional(), QStringLiteral("registerReasonField"), false);
}

QCoro::Task<bool> CashMovementSheet::present(QWidget* context, CashRegisterProvider& provider, QString type)
{
    // Guarded because the builder is a stored callback: if the provider is gone when it runs, it
    // returns no widget.
    QPointer<CashRegisterProvider> target(&provider);
    const AdaptiveSheetBuilder builder = [target, type](QWidget* frame) -> QWidget* {
        return target ? new CashMovementSheet(*target, type, frame) : nullptr;
    };
    const std::optional<int> width = maxWidth;
    const QVariant result = co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, width);
    // finish() closes with true; an empty QVariant reads as false.
    co_return result.toBool();
}

void CashMovementSheet::submit()
{
    const std::optional<double> amount = CashAmounts::amount(amount_->text(), signedInMinorDecimals());
    // Unreadable text, 0 and negative amounts stop here with a message, and the dialog stays open
    // for a correction.
    if (!amount || *amount <= 0) {
        snack(AppLocalizations::current().invalidAmount());
        return;
    }
    startDetached(send(*amount, reason_->text().trimmed()), "CashMovementSheet submit");
}

QCoro::Task<void> CashMovementSheet::send(double amount, QString reason)
{
    // The dialog can be closed while the request runs, so members are reached through this guard
    // after the wait.
    QPointer<CashMovementSheet> self(this);
    QPointer<CashRegisterProvider> target = provider();
    if (!target)
        co_return;
    const QString type = type_;
    const QString category = category_;
    const bool recorded = co_await target->recordTransaction(type, category, amount, std::move(reason));
    if (!self)
        co_return;
    // On failure the dialog stays open with its input, so the user can try again.
    if (recorded)
        self->finish();
    else
        self->reportFailure();
}
