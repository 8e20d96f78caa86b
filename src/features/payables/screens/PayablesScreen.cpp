/*
 * Builds the payables page once in the constructor and fills it again from the provider's state in
 * render(). The provider's changed signal, each show and a window width that crosses the desktop
 * threshold lead to render(); the first show also starts the load. Chips set the provider's
 * filter, while rows and the add button open sheets that are handed the same provider. A table row
 * is known only by its index in filteredBills(), so render() and the row handler must work from
 * that list in the same order.
 */
#include "features/payables/screens/PayablesScreen.h"

#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/ColumnTable.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TableStates.h"
#include "core/providers/SignedInCompany.h"
#include "features/payables/PayablesProvider.h"
#include "features/payables/screens/BillFormSheet.h"
#include "features/payables/screens/RecordBillPaymentSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

const QString PayablesScreen::fallbackError = QStringLiteral("Could not load bills.");

namespace {

constexpr char16_t kAdd = 0xe145;
const QString kAll = QStringLiteral("all");

// Hands the amount label back through the `amount` reference, so that render() can set its text
// later. The object name also serves as the style selector, which keeps the frame's fill and
// border off the labels inside; the label's own name adds "Amount", as in "payablesTotalAmount".
QFrame* summaryCard(const QString& label, QLabel*& amount, const QString& objectName, const QColor& fill,
                    const AppTheme& theme)
{
    auto* card = new QFrame;
    card->setObjectName(objectName);
    // HexArgb keeps the alpha of the fill. A plain name() drops it, and the 10% tint of the
    // overdue card would be painted solid.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(objectName, fill.name(QColor::HexArgb), theme.border().name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* caption = new PlainLabel(label);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; border: none;").arg(theme.secondaryText().name()));
    column->addWidget(caption);
    amount = new PlainLabel;
    amount->setObjectName(objectName + QStringLiteral("Amount"));
    amount->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; border: none; color: %1;")
                              .arg(theme.strongText().name()));
    column->addWidget(amount);
    return card;
}

} // namespace

PayablesScreen::PayablesScreen(QWidget* parent) : QWidget(parent), money_(signedInMoney())
{
    setObjectName(QStringLiteral("payablesScreen"));
    // Without an API client provider_ stays null: the handlers below then do nothing and render()
    // shows the fallback error. The provider is a child of the screen and is deleted with it.
    if (const AppProviders* providers = AppProviders::current(); providers && providers->api())
        provider_ = new PayablesProvider(PayablesRepository(*providers->api()), this);
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Accounts Payable"), this));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->setSpacing(12);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    QColor overdueTint = theme.colorScheme().error;
    overdueTint.setAlphaF(0.10);
    cards->addWidget(summaryCard(QStringLiteral("Total payable"), total_, QStringLiteral("payablesTotal"),
                                 theme.surface(), theme), 1);
    cards->addWidget(summaryCard(QStringLiteral("Overdue"), overdue_, QStringLiteral("payablesOverdue"), overdueTint,
                                 theme), 1);
    bodyColumn->addLayout(cards);

    std::vector<FilterChipRow::Chip> chips{{kAll, QStringLiteral("All")}};
    for (const QString& code : PayablesProvider::statusFilters)
        chips.push_back({code, PayablesProvider::label(code)});
    chips_ = new FilterChipRow(chips, QStringLiteral("payablesFilter_"), theme.colorScheme().primary);
    chips_->setSelected(kAll);
    // "all" exists only as a chip value; it becomes nullopt, no filter, before it reaches the
    // provider. The other chips pass their status code unchanged.
    connect(chips_, &FilterChipRow::chipClicked, this, [this](const QString& value) {
        chips_->setSelected(value);
        if (provider_)
            provider_->setStatusFilter(value == kAll ? std::nullopt : std::optional<QString>(value));
    });
    bodyColumn->addWidget(chips_);

    states_ = new TableStates(QStringLiteral("payables"), QStringLiteral("No bills found."), [this] {
        if (provider_)
            startDetached(provider_->loadBills(), "PayablesScreen reload");
    });
    table_ = states_->table();
    bodyColumn->addWidget(states_, 1);
    column->addWidget(new DesktopContentArea(body, 1400, 32, this), 1);
    auto* add = new FloatingActionButton(kAdd, QStringLiteral("New bill"), this);
    add->setObjectName(QStringLiteral("payablesAdd"));
    connect(add, &QPushButton::clicked, this, [this] { startDetached(openForm(std::nullopt), "PayablesScreen add"); });
    connect(table_, &ColumnTable::rowActivated, this, [this](int row, int column) {
        if (!provider_)
            return;
        // The list is fetched again on activation, and the row is looked up in it by position. The
        // range check covers a list that has become shorter than the table still on display.
        const std::vector<VendorBillModel> bills = provider_->filteredBills();
        if (row < 0 || row >= int(bills.size()))
            return;
        // Refers into the local list, which is gone when this handler returns. openPayment() and
        // openForm() take their bill by value, so each coroutine keeps a copy of its own across
        // its suspensions.
        const VendorBillModel& bill = bills[size_t(row)];
        // STATUS is the last column in both layouts, index 3 of the wide one and 2 of the narrow
        // one, so the test needs no look at wide_. The status cell of a paid bill opens the form
        // like any other cell.
        if (column == table_->columnCount() - 1 && !bill.isPaid())
            startDetached(openPayment(bill), "PayablesScreen pay");
        else
            startDetached(openForm(bill), "PayablesScreen edit");
    });
    if (provider_)
        connect(provider_, &PayablesProvider::changed, this, &PayablesScreen::render);
    // Gives the page a state to show before the first load, and is what puts up the error when
    // there is no provider to signal a change.
    render();
}

PayablesScreen::~PayablesScreen() = default;

QString PayablesScreen::statusText(const VendorBillModel& bill, const CurrencyFormatter& money, int decimals)
{
    // The due as the payment dialog proposes it.
    return bill.isPaid() ? QStringLiteral("Paid")
                         : QStringLiteral("Due ") + money.format(PayablesProvider::dueToPay(bill, decimals));
}

// Loads on the first show only; later shows just draw again, with the theme and window width of
// that moment.
void PayablesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        // Set before the load starts, so that a second show during the load doesn't start another.
        started_ = true;
        if (provider_)
            startDetached(provider_->loadBills(), "PayablesScreen load");
    }
    render();
}

// Draws again only when the window's side of the desktop threshold differs from wide_, not at
// every pixel of a drag. wide_ tells the layout of the last table drawn: a render that ends in the
// loading, error or empty state leaves it as it was.
void PayablesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((window()->width() >= DesktopContentArea::desktopWindowWidth) != wide_)
        render();
}

// Picks exactly one state, tested in the order no provider, loading, error, empty, table; each of
// the first four returns early.
void PayablesScreen::render()
{
    if (!provider_) {
        states_->showError(fallbackError);
        return;
    }
    // Set ahead of the state tests, so the cards follow the provider during a load or after an
    // error too.
    total_->setText(money_.format(provider_->totalPayable()));
    overdue_->setText(money_.format(provider_->overduePayable()));
    if (provider_->status() == PayablesStatus::loading) {
        states_->showLoading();
        return;
    }
    if (provider_->status() == PayablesStatus::error) {
        states_->showError(provider_->errorMessage().value_or(fallbackError));
        return;
    }
    // An empty list here means either no bills at all or none that pass the chosen filter; both
    // show the same text.
    const std::vector<VendorBillModel> bills = provider_->filteredBills();
    if (bills.empty()) {
        states_->showEmpty();
        return;
    }
    const AppTheme theme = currentTheme();
    const QColor green = theme.statusPalette().successAccent;
    const QColor red = theme.colorScheme().error;
    const QColor orange(0xE6, 0x51, 0x00);
    // Must be settled before the columns and the rows, which both depend on it: four cells a row
    // when wide, three when narrow.
    wide_ = window()->width() >= DesktopContentArea::desktopWindowWidth;
    if (wide_) {
        table_->setColumns({{QStringLiteral("VENDOR"), 3}, {QStringLiteral("BILL"), 3},
                            {QStringLiteral("AMOUNT"), 2, Qt::AlignRight}, {QStringLiteral("STATUS"), 2, Qt::AlignRight}});
    } else {
        table_->setColumns({{QStringLiteral("BILL"), 3}, {QStringLiteral("AMOUNT"), 2, Qt::AlignRight},
                            {QStringLiteral("STATUS"), 2, Qt::AlignRight}});
    }
    const int decimals = signedInMinorDecimals();
    std::vector<std::vector<ColumnTable::Cell>> rows;
    for (const VendorBillModel& b : bills) {
        const QString subtitle = b.category + QStringLiteral(" \u00B7 ") + b.billNumber;
        // Paid is tested first, so a paid bill is green even if it is flagged overdue. An unpaid
        // one is red when overdue and orange otherwise.
        ColumnTable::Cell status{statusText(b, money_, decimals), b.isPaid() ? green : b.isOverdue ? red : orange, true};
        // Offered only where a click on the cell opens the payment dialog.
        if (!b.isPaid())
            status.toolTip = QStringLiteral("Record a payment");
        // The bill's whole total; what is left to pay stands in the status cell.
        ColumnTable::Cell amount{money_.format(b.total()), std::nullopt, true};
        if (wide_)
            rows.push_back({{b.vendorName, std::nullopt, true}, {subtitle}, amount, status});
        else
            rows.push_back({{b.vendorName + QLatin1Char('\n') + subtitle}, amount, status});
    }
    // Keeps the order of filteredBills(), without sorting or skipping, because the row handler
    // turns a row number back into a bill by that order.
    table_->setRecords(rows);
    states_->showTable();
}

// Without a bill the sheet creates a new one; with a bill it edits that one.
QCoro::Task<void> PayablesScreen::openForm(std::optional<VendorBillModel> bill)
{
    if (provider_)
        co_await BillFormSheet::present(this, *provider_, std::move(bill));
}

// Passes on the screen's own formatter, so the dialog writes the due amount the way the status
// cell does.
QCoro::Task<void> PayablesScreen::openPayment(VendorBillModel bill)
{
    if (provider_)
        co_await RecordBillPaymentSheet::present(this, *provider_, std::move(bill), money_);
}
