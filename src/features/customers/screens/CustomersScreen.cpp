/*
 * Shows the customer list and turns clicks on it into reloads, the customer form or the ledger
 * page. The provider holds the loaded list, the search query and the load status; its changed
 * signal leads to render(), which picks the error, loading, empty or table state and rebuilds the
 * rows from the filtered list. Row numbers coming back from the table are indexes into that
 * filtered list, so openForm() and openLedger() fetch it again and check the range before they use
 * one. The first load starts when the page is first shown, not in the constructor.
 */
#include "features/customers/screens/CustomersScreen.h"

#include "core/providers/AppProviders.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/Detached.h"
#include "core/utils/MoneyMath.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SearchLineEdit.h"
#include "core/widgets/TableStates.h"
#include "core/providers/SignedInCompany.h"
#include "features/customers/CustomersProvider.h"
#include "features/customers/screens/CustomerFormSheet.h"
#include "features/customers/screens/CustomerLedgerScreen.h"

#include <QPointer>
#include <QVBoxLayout>

const QString CustomersScreen::fallbackError = QStringLiteral("Could not load customers.");

namespace {

constexpr char16_t kEdit = 0xe3c9;

// Returns null when there are no current providers or they hold no API client, so callers must
// test the result. Each call makes a fresh repository: the provider owns one and each ledger page
// gets its own.
std::unique_ptr<CustomersRepository> newRepository()
{
    const AppProviders* providers = AppProviders::current();
    ApiClient* api = providers ? providers->api() : nullptr;
    return api ? std::make_unique<CustomersRepository>(*api, providers->database()) : nullptr;
}

} // namespace

CustomersScreen::CustomersScreen(QWidget* parent) : QWidget(parent), money_(signedInMoney())
{
    setObjectName(QStringLiteral("customersScreen"));
    std::unique_ptr<CustomersRepository> repository = newRepository();
    // Without a repository provider_ stays null for the life of the screen; the handlers below
    // test it and render() then shows the fallback error.
    if (repository)
        provider_ = new CustomersProvider(std::move(repository), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Customers"), this));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->setSpacing(12);
    search_ = new SearchLineEdit(QStringLiteral("Search customers or phone"), QStringLiteral("customersSearch"));
    bodyColumn->addWidget(new DesktopBoundedField(search_, 420));

    states_ = new TableStates(QStringLiteral("customers"), QStringLiteral("No customers found."), [this] {
        if (provider_)
            startDetached(provider_->loadCustomers(), "CustomersScreen reload");
    });
    table_ = states_->table();
    bodyColumn->addWidget(states_, 1);
    column->addWidget(new DesktopContentArea(body, 1400, 32, this), 1);
    auto* add = new FloatingActionButton(glyph::add, QStringLiteral("Add customer"), this);
    add->setObjectName(QStringLiteral("customersAdd"));
    connect(add, &QPushButton::clicked, this, [this] { startDetached(openForm(std::nullopt), "CustomersScreen add"); });

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (provider_)
            provider_->setSearchQuery(text);
    });
    // The edit button is the last column in both layouts (index 3 when wide, 2 when narrow), so
    // the comparison with columnCount() - 1 holds whichever columns are set.
    connect(table_, &ColumnTable::rowActivated, this, [this](int row, int column) {
        if (column == table_->columnCount() - 1)
            startDetached(openForm(row), "CustomersScreen edit");
        else
            startDetached(openLedger(row), "CustomersScreen ledger");
    });
    if (provider_)
        connect(provider_, &CustomersProvider::changed, this, &CustomersScreen::render);
    render();
}

CustomersScreen::~CustomersScreen() = default;

QString CustomersScreen::balanceText(double balanceDue, const CurrencyFormatter& money, int decimals)
{
    // The balance as the payment that clears it: whole units, and nothing due below one.
    return money::owes(balanceDue, decimals) ? money.format(money::round(balanceDue, decimals)) + QStringLiteral(" due")
                                             : QStringLiteral("Settled");
}

void CustomersScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times; started_ lets the first show alone start the load.
    if (!started_) {
        started_ = true;
        if (provider_)
            startDetached(provider_->loadCustomers(), "CustomersScreen load");
    }
    render();
}

void CustomersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // wide_ remembers the layout of the last table drawn, so dragging a window edge rebuilds the
    // rows only when the width crosses the desktop limit. It must be the same test on the window's
    // width as in render().
    if ((window()->width() >= DesktopContentArea::desktopWindowWidth) != wide_)
        render();
}

void CustomersScreen::render()
{
    // The order of the checks matters: the provider is tested before it is used, and loading and
    // error come before the empty test, so that a list not yet there is not reported as having no
    // customers.
    if (!provider_) {
        states_->showError(fallbackError);
        return;
    }
    if (provider_->status() == CustomersStatus::loading) {
        states_->showLoading();
        return;
    }
    if (provider_->status() == CustomersStatus::error) {
        states_->showError(provider_->errorMessage().value_or(fallbackError));
        return;
    }
    const std::vector<CustomerModel> customers = provider_->filteredCustomers();
    // The list is already filtered, so this state stands both for no customers at all and for a
    // search without a match.
    if (customers.empty()) {
        states_->showEmpty();
        return;
    }
    const AppTheme theme = currentTheme();
    const QColor red = theme.colorScheme().error;
    const QColor grey = theme.secondaryText();
    const QIcon edit = MaterialIcon::themed(kEdit, ThemeInk::secondaryText, 20);
    wide_ = window()->width() >= DesktopContentArea::desktopWindowWidth;
    // The cells pushed for a row below must match these columns in number and order: four when
    // wide, three when narrow, with the edit cell last.
    if (wide_) {
        table_->setColumns({{QStringLiteral("NAME"), 4}, {QStringLiteral("PHONE"), 3},
                            {QStringLiteral("BALANCE"), 2, Qt::AlignRight}, {QString(), 0, Qt::AlignCenter}});
    } else {
        table_->setColumns({{QStringLiteral("CUSTOMER"), 3}, {QStringLiteral("BALANCE"), 2, Qt::AlignRight},
                            {QString(), 0, Qt::AlignCenter}});
    }
    const int decimals = signedInMinorDecimals();
    std::vector<std::vector<ColumnTable::Cell>> rows;
    for (const CustomerModel& c : customers) {
        // The text and the colour use the same owes() test with the same decimals, so "Settled" is
        // never drawn in red.
        ColumnTable::Cell balance{balanceText(c.balanceDue, money_, decimals),
                                  money::owes(c.balanceDue, decimals) ? red : grey};
        ColumnTable::Cell editCell{QString(), std::nullopt, false, edit, QStringLiteral("Edit")};
        if (wide_) {
            rows.push_back({{c.name, std::nullopt, true}, {c.phone.isEmpty() ? QStringLiteral("\u2014") : c.phone},
                            balance, editCell});
        } else {
            // The narrow layout packs the customer into one cell, one line per item. Custom fields
            // share the last line: "area" = north and "vip" = yes read "area: north  ·  vip: yes",
            // and a value that has no text form leaves nothing after its colon.
            QStringList lines{c.name};
            if (!c.phone.isEmpty())
                lines << c.phone;
            QStringList chips;
            for (const auto& field : c.customFields)
                chips << json::toQString(field.key()) + QStringLiteral(": ")
                             + json::anyTextOf(field.value()).value_or(QString());
            if (!chips.isEmpty())
                lines << chips.join(QStringLiteral("  \u00B7  "));
            rows.push_back({{lines.join(QLatin1Char('\n')), std::nullopt, false}, balance, editCell});
        }
    }
    table_->setRecords(rows);
    states_->showTable();
}

QCoro::Task<void> CustomersScreen::openForm(std::optional<int> row)
{
    if (!provider_)
        co_return;
    std::optional<CustomerModel> customer;
    // No row means a new customer, and the form gets an empty optional. With a row, the customer
    // is copied out before the wait, so a later change of the list cannot swap it.
    if (row) {
        const std::vector<CustomerModel> shown = provider_->filteredCustomers();
        // The list may have changed since the table was drawn; a row that no longer exists is
        // dropped without a message.
        if (*row < 0 || *row >= int(shown.size()))
            co_return;
        customer = shown[size_t(*row)];
    }
    co_await CustomerFormSheet::present(this, *provider_, std::move(customer));
}

QCoro::Task<void> CustomersScreen::openLedger(int row)
{
    // The screen can be destroyed while the ledger is open. The guard then turns null, and it must
    // be tested before provider_, which is itself a member of the screen.
    QPointer<CustomersScreen> self(this);
    if (!provider_)
        co_return;
    const std::vector<CustomerModel> shown = provider_->filteredCustomers();
    if (row < 0 || row >= int(shown.size()))
        co_return;
    std::unique_ptr<CustomersRepository> repository = newRepository();
    AppNavigator* nav = AppNavigator::of(this);
    if (!repository || !nav)
        co_return;
    co_await nav->pushForResult(new CustomerLedgerScreen(shown[size_t(row)], std::move(repository)));
    // Balances may have changed while the ledger was open, so the list is loaded anew whatever
    // result the page gave.
    if (self && provider_)
        co_await provider_->loadCustomers();
}
