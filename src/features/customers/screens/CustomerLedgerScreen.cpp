/*
 * Shows one customer's ledger on a stack of three pages: loading, error and the account itself.
 * The constructor builds all the widgets once and ends with the first reload(), which numbers the
 * request and starts load(). When the answer arrives, load() stores it in ledger_ and calls
 * render(), which picks the error page if ledger_ is empty and otherwise fills the account page.
 * Retry, pull to refresh and a recorded payment go through reload() again, so figures are never
 * adjusted locally.
 */
#include "features/customers/screens/CustomerLedgerScreen.h"

#include "core/services/TenantTimeService.h"
#include "core/utils/Detached.h"
#include "core/utils/MoneyMath.h"
#include "core/widgets/ColumnTable.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/providers/SignedInCompany.h"
#include "features/customers/screens/RecordPaymentSheet.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

const QString CustomerLedgerScreen::loadError = QStringLiteral("Could not load this customer's ledger.");

namespace {

constexpr char16_t kReceipt = 0xe8b0;
constexpr char16_t kPayments = 0xef63;

// The label is made without a parent; the layout it is added to gives it one.
QLabel* smallLabel(const QString& text, const QColor& colour)
{
    auto* label = new PlainLabel(text);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colour.name()));
    return label;
}

} // namespace

CustomerLedgerScreen::CustomerLedgerScreen(CustomerModel customer, std::unique_ptr<CustomersRepository> repository,
                                           QWidget* parent)
    : QWidget(parent), customer_(std::move(customer)), repository_(std::move(repository)), money_(signedInMoney())
{
    setObjectName(QStringLiteral("customerLedgerScreen"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title comes from the customer passed in, so it is there before the first answer, and
    // render() does not change it later.
    column->addWidget(new PageTitleBar(customer_.name, this));

    stack_ = new QStackedWidget;
    loading_ = new LoadingIndicator(stack_);
    stack_->addWidget(loading_);
    error_ = new ErrorView(loadError, [this] { reload(); }, stack_);
    error_->setObjectName(QStringLiteral("ledgerError"));
    stack_->addWidget(error_);

    page_ = new QWidget(stack_);
    auto* pageColumn = new QVBoxLayout(page_);
    pageColumn->setContentsMargins(16, 16, 16, 0);
    pageColumn->setSpacing(12);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("ledgerBalanceCard"));
    // The selector names the card because QLabel is itself a QFrame: a bare QFrame rule would draw
    // the border and background around the labels inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#ledgerBalanceCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(theme.surface().name(), theme.border().name()));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    auto* figures = new QHBoxLayout;
    auto* balanceColumn = new QVBoxLayout;
    balanceColumn->addWidget(smallLabel(QStringLiteral("Balance due"), theme.secondaryText()));
    balance_ = new PlainLabel;
    balance_->setObjectName(QStringLiteral("ledgerBalance"));
    balanceColumn->addWidget(balance_);
    figures->addLayout(balanceColumn, 1);
    points_ = new PlainLabel;
    // render() fills this label with markup. Only a number is inserted into it, so nothing needs
    // escaping.
    points_->setTextFormat(Qt::RichText);
    points_->setObjectName(QStringLiteral("ledgerPoints"));
    points_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(points_);
    cardColumn->addLayout(figures);
    contact_ = new PlainLabel;
    contact_->setObjectName(QStringLiteral("ledgerContact"));
    // The order matters: "border: none" clears all four sides, then border-top puts back the one
    // line that separates the contact details from the figures.
    contact_->setStyleSheet(QStringLiteral("border: none; border-top: 1px solid %1; padding-top: 8px;").arg(theme.border().name()));
    cardColumn->addWidget(contact_);
    pageColumn->addWidget(card);

    payButton_ = new QPushButton(MaterialIcon::themed(glyph::add, ThemeInk::onPrimary, 18), QStringLiteral("Record payment"));
    payButton_->setObjectName(QStringLiteral("ledgerRecordPayment"));
    payButton_->setProperty("variant", QStringLiteral("filled"));
    connect(payButton_, &QPushButton::clicked, this, [this] { startDetached(recordPayment(), "CustomerLedgerScreen pay"); });
    pageColumn->addWidget(payButton_, 0, Qt::AlignLeft);

    auto* heading = new PlainLabel(QStringLiteral("Transaction history"));
    QFont hf = heading->font();
    hf.setPixelSize(16);
    hf.setBold(true);
    heading->setFont(hf);
    pageColumn->addWidget(heading);
    empty_ = smallLabel(QStringLiteral("No transactions yet."), theme.secondaryText());
    empty_->setObjectName(QStringLiteral("ledgerEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    pageColumn->addWidget(empty_);
    history_ = new ColumnTable(QStringLiteral("ledgerHistory"));
    // render() builds its rows to match: two cells each, the transaction first and the amount
    // second.
    history_->setColumns({{QStringLiteral("TRANSACTION"), 3}, {QStringLiteral("AMOUNT"), 2, Qt::AlignRight}});
    pageColumn->addWidget(history_, 1);
    stack_->addWidget(page_);
    column->addWidget(new DesktopContentArea(stack_, 1000, 32, this), 1);

    auto* pull = new PullToRefresh(history_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &CustomerLedgerScreen::reload);
    // Comes last because it uses stack_ and loading_ at once, and the render() that follows a load
    // touches nearly every widget created above.
    reload();
}

CustomerLedgerScreen::~CustomerLedgerScreen() = default;

// The conversion has to come before the date is taken, as the day can differ: 02:00 UTC on March 5
// is still "Mar 4, 2025" for a tenant five hours behind UTC. The fixed English locale keeps the
// month names independent of the system's language.
QString CustomerLedgerScreen::dateText(const std::optional<QDateTime>& date)
{
    if (!date)
        return {};
    const QDateTime local = TenantTimeService::instance().toTenantTime(*date);
    return QLocale(QLocale::English).toString(local.date(), QStringLiteral("MMM d, yyyy"));
}

// Each call takes a new generation, which makes earlier loads stale. If two calls follow each
// other, load(1) finds generation_ at 2 when it resumes and drops its answer, whichever arrives
// first. ledger_ is not cleared here, so ledger() returns the previous answer until the new load
// ends.
void CustomerLedgerScreen::reload()
{
    stack_->setCurrentWidget(loading_);
    startDetached(load(++generation_), "CustomerLedgerScreen load");
}

QCoro::Task<void> CustomerLedgerScreen::load(quint64 generation)
{
    // The screen can be closed while the request runs. `self` tells whether it still exists, and
    // the shared pointer below keeps the repository alive until the request is over.
    QPointer<CustomerLedgerScreen> self(this);
    std::shared_ptr<CustomersRepository> repository = repository_;
    std::optional<CustomerLedger> ledger;
    try {
        ledger = co_await repository->fetchLedger(customer_.id);
    } catch (const std::exception&) {
        // Whatever went wrong, the page shows its one fixed message.
    }
    // `self` must be tested first, since generation_ is a member and cannot be read once the
    // screen is gone.
    if (!self || generation != generation_)
        co_return;
    // After a failure this stores none over an older ledger, so render() shows the error page and
    // recordPayment() returns at once.
    ledger_ = std::move(ledger);
    render();
    // Emitted after a failed load too, but not for one that a newer reload has overtaken.
    Q_EMIT settled();
}

void CustomerLedgerScreen::render()
{
    if (!ledger_) {
        stack_->setCurrentWidget(error_);
        return;
    }
    const AppTheme theme = currentTheme();
    const StatusPalette status = theme.statusPalette();
    const QColor red = theme.colorScheme().error;
    const QColor green = status.successAccent;
    const CustomerModel& c = ledger_->customer;
    // The balance may hold a fraction of a cent (older records): it is shown as the payment that clears it, and
    // a remainder below one unit is nothing due.
    const int decimals = signedInMinorDecimals();
    const bool owed = money::owes(c.balanceDue, decimals);
    balance_->setText(money_.format(money::round(c.balanceDue, decimals)));
    balance_->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: %1;")
                                .arg((owed ? red : green).name()));
    points_->setVisible(c.loyaltyPoints > 0);
    points_->setText(QStringLiteral("<span style='font-size:12px'>Loyalty points</span><br><b>%1</b>").arg(c.loyaltyPoints));
    QStringList contact;
    if (!c.phone.isEmpty())
        contact << c.phone;
    if (!c.email.isEmpty())
        contact << c.email;
    contact_->setText(contact.join(QLatin1Char('\n')));
    contact_->setVisible(!contact.isEmpty());
    // Uses the same `owed` as the colour of the balance, so the button is offered exactly when the
    // balance is red.
    payButton_->setVisible(owed);

    std::vector<std::vector<ColumnTable::Cell>> rows;
    for (const LedgerEntryModel& e : ledger_->entries) {
        const QString date = dateText(e.date);
        if (e.isInvoice()) {
            // An invoice without a due amount counts as 0 due and so reads "Paid".
            const double due = e.dueAmount.value_or(0.0);
            const bool saleOwed = money::owes(due, decimals);
            const QString dueLine = saleOwed ? money_.format(due) + QStringLiteral(" due") : QStringLiteral("Paid");
            rows.push_back({{QStringLiteral("Sale #") + e.saleNumber + QLatin1Char('\n') + date, std::nullopt, false,
                             MaterialIcon::themed(kReceipt, ThemeInk::primary, 22)},
                            {money_.format(e.total.value_or(0.0)) + QLatin1Char('\n') + dueLine, saleOwed ? red : green}});
        } else {
            QString sub = date;
            if (e.paymentMethod)
                sub += QStringLiteral(" \u00B7 ") + AppLocalizations::current().paymentMethodName(*e.paymentMethod);
            // A payment of 25 on sale 12 puts "Payment · Sale #12" above its date and method, with
            // the formatted 25 behind a "+" in green.
            rows.push_back({{QStringLiteral("Payment \u00B7 Sale #") + e.saleNumber + QLatin1Char('\n') + sub,
                             std::nullopt, false, MaterialIcon::icon(kPayments, green, 22)},
                            {QStringLiteral("+") + money_.format(e.amount.value_or(0.0)), green, true}});
        }
    }
    history_->setRecords(rows);
    // The table and the "No transactions yet." label take turns: exactly one of them is visible
    // after a successful load.
    history_->setVisible(!rows.empty());
    empty_->setVisible(rows.empty());
    // Switched to last, so the page appears with its new content already in place.
    stack_->setCurrentWidget(page_);
}

// Takes the id and balance from the loaded ledger, not from the customer passed to the
// constructor, so the sheet gets the balance shown on the card. Sharing repository_ lets the sheet
// keep it alive on its own.
QCoro::Task<void> CustomerLedgerScreen::recordPayment()
{
    QPointer<CustomerLedgerScreen> self(this);
    if (!ledger_)
        co_return;
    const bool recorded = co_await RecordPaymentSheet::present(this, repository_, ledger_->customer.id,
                                                               ledger_->customer.balanceDue, money_);
    // The screen may be gone by the time the sheet closes. The reload fetches the new balance and
    // history from the server; a sheet closed without a payment leaves the page as it was.
    if (self && recorded)
        reload();
}
