/*
 * Shows quotations as a searchable, filterable table whose contents come from a provider the
 * screen creates and owns. Search text and chip choices go to that provider; its changed signal
 * leads back to render(), which picks the loading, error, empty or table view from the provider's
 * state. Loading starts on the first show, not in the constructor. Without a running API client
 * provider_ stays null, so the code tests it before use. Table rows carry no id: openQuote() finds
 * a quotation by its position in the filtered list.
 */
#include "features/quotations/screens/QuotationsScreen.h"

#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ColumnTable.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SearchLineEdit.h"
#include "core/widgets/TableStates.h"
#include "core/providers/SignedInCompany.h"
#include "features/quotations/QuotationsProvider.h"
#include "features/quotations/screens/QuotationDetailScreen.h"
#include "features/quotations/screens/QuotationFormSheet.h"

#include <QVBoxLayout>

const QString QuotationsScreen::fallbackError = QStringLiteral("Could not load quotations.");

namespace {

constexpr char16_t kChevron = 0xe5cc;
// Chip value that means no status filter; the chip handler turns it into nullopt, so it must
// differ from the provider's own statuses.
const QString kAll = QStringLiteral("all");

} // namespace

// Creates the child widgets before the provider's signal is connected, because render() uses
// states_ and table_. The provider has the screen as its QObject parent and is deleted with it.
QuotationsScreen::QuotationsScreen(QWidget* parent) : QWidget(parent), money_(signedInMoney())
{
    setObjectName(QStringLiteral("quotationsScreen"));
    if (const AppProviders* providers = AppProviders::current(); providers && providers->api()) {
        provider_ = new QuotationsProvider(std::make_unique<QuotationsRepository>(*providers->api(), providers->database()),
                                           this);
    }
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Quotations"), this));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->setSpacing(12);
    search_ = new SearchLineEdit(QStringLiteral("Search quote # or customer"), QStringLiteral("quotationsSearch"));
    bodyColumn->addWidget(new DesktopBoundedField(search_, 420));
    // The chips after "All" follow QuotationsProvider::statuses, so a status added there gets its
    // chip here without another change.
    std::vector<FilterChipRow::Chip> chips{{kAll, QStringLiteral("All")}};
    for (const QString& status : QuotationsProvider::statuses)
        chips.push_back({status, statusLabel(status)});
    chips_ = new FilterChipRow(chips, QStringLiteral("quotationsFilter_"), theme.colorScheme().primary);
    chips_->setSelected(kAll);
    bodyColumn->addWidget(chips_);

    states_ = new TableStates(QStringLiteral("quotations"), QStringLiteral("No quotations found."), [this] {
        if (provider_)
            startDetached(provider_->loadQuotations(), "QuotationsScreen reload");
    });
    table_ = states_->table();
    bodyColumn->addWidget(states_, 1);
    column->addWidget(new DesktopContentArea(body, 1400, 32, this), 1);
    auto* add = new FloatingActionButton(glyph::add, QStringLiteral("New quotation"), this);
    add->setObjectName(QStringLiteral("quotationsAdd"));
    connect(add, &QPushButton::clicked, this, [this] {
        startDetached(QuotationFormSheet::present(this, money_), "QuotationsScreen form");
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (provider_)
            provider_->setSearchQuery(text);
    });
    connect(chips_, &FilterChipRow::chipClicked, this, [this](const QString& value) {
        chips_->setSelected(value);
        if (provider_)
            provider_->setStatusFilter(value == kAll ? std::nullopt : std::optional<QString>(value));
    });
    connect(table_, &ColumnTable::rowActivated, this, [this](int row, int) { openQuote(row); });
    if (provider_)
        connect(provider_, &QuotationsProvider::changed, this, &QuotationsScreen::render);
    // Gives the screen a state before the first load; without a provider this is already the
    // fallback error.
    render();
}

QuotationsScreen::~QuotationsScreen() = default;

QString QuotationsScreen::statusLabel(const QString& status)
{
    return status.isEmpty() ? status : status.left(1).toUpper() + status.mid(1);
}

// Compares the raw lower-case status, not the text from statusLabel(): "sent" gives the fixed
// blue, while "Sent" or an unknown status would fall through to the secondary text colour.
QColor QuotationsScreen::statusColour(const QString& status)
{
    const AppTheme theme = currentTheme();
    if (status == u"accepted" || status == u"converted")
        return theme.statusPalette().successAccent;
    if (status == u"declined" || status == u"expired")
        return theme.colorScheme().error;
    if (status == u"sent")
        return QColor(0x25, 0x63, 0xEB);
    return theme.secondaryText();
}

void QuotationsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again; the flag keeps the automatic load
    // to the first one.
    if (!started_) {
        started_ = true;
        if (provider_)
            startDetached(provider_->loadQuotations(), "QuotationsScreen load");
    }
    // The window's width may have changed since the constructor or the last show, so the layout is
    // chosen again.
    render();
}

void QuotationsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the window's current side of the desktop width differs from the side last
    // drawn, so ordinary resizing leaves the table alone. The window's width counts here, not the
    // screen's own.
    if ((window()->width() >= DesktopContentArea::desktopWindowWidth) != wide_)
        render();
}

// The order of the checks decides what is shown: loading hides an earlier error, and an error
// hides quotations the provider may still hold. The table is filled only when none of the earlier
// states applies.
void QuotationsScreen::render()
{
    if (!provider_) {
        states_->showError(fallbackError);
        return;
    }
    if (provider_->status() == QuotationsStatus::loading) {
        states_->showLoading();
        return;
    }
    if (provider_->status() == QuotationsStatus::error) {
        states_->showError(provider_->errorMessage().value_or(fallbackError));
        return;
    }
    const std::vector<QuotationModel> quotes = provider_->filteredQuotations();
    if (quotes.empty()) {
        states_->showEmpty();
        return;
    }
    const AppTheme theme = currentTheme();
    const QIcon chevron = MaterialIcon::themed(kChevron, ThemeInk::secondaryText, 20);
    // Updated only when rows are drawn; the early returns above leave the old value for
    // resizeEvent() to compare with.
    wide_ = window()->width() >= DesktopContentArea::desktopWindowWidth;
    if (wide_) {
        // Columns and cells must stay in step: the wide layout has five columns and five cells per
        // row, the narrow one two of each, with the line break in a cell giving the second line.
        table_->setColumns({{QStringLiteral("QUOTE #"), 3}, {QStringLiteral("CUSTOMER"), 4}, {QStringLiteral("STATUS"), 2},
                            {QStringLiteral("AMOUNT"), 2, Qt::AlignRight}, {QString(), 0, Qt::AlignCenter}});
    } else {
        table_->setColumns({{QStringLiteral("QUOTE"), 3}, {QStringLiteral("AMOUNT"), 2, Qt::AlignRight}});
    }
    std::vector<std::vector<ColumnTable::Cell>> rows;
    for (const QuotationModel& q : quotes) {
        if (wide_) {
            rows.push_back({{QStringLiteral("#") + q.quoteNumber, std::nullopt, true},
                            {q.customerName},
                            {statusLabel(q.status), statusColour(q.status), true},
                            {money_.format(q.total), std::nullopt, true},
                            {QString(), std::nullopt, false, chevron}});
        } else {
            rows.push_back({{QStringLiteral("Quote #") + q.quoteNumber + QLatin1Char('\n') + q.customerName},
                            {money_.format(q.total) + QLatin1Char('\n') + q.status, statusColour(q.status)}});
        }
    }
    table_->setRecords(rows);
    states_->showTable();
}

// Asks for the filtered list again and indexes it with the row, which works because render() adds
// rows in that same order without sorting or skipping. The range check covers a list that has
// become shorter since the table was drawn.
void QuotationsScreen::openQuote(int row)
{
    if (!provider_)
        return;
    const std::vector<QuotationModel> quotes = provider_->filteredQuotations();
    if (row < 0 || row >= int(quotes.size()))
        return;
    if (AppNavigator* nav = AppNavigator::of(this))
        nav->push(new QuotationDetailScreen(quotes[size_t(row)], money_, provider_));
}
