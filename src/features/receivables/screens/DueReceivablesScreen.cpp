/*
 * Lists outstanding receivables and lets the user schedule a push reminder or open a reminder
 * sheet for one of them. refresh() starts a numbered load(), and render() draws from loading_,
 * failure_ and rows_, which the load fills in. A click in the last column opens a menu with both
 * actions; a click elsewhere in a row goes straight to the sheet. The work runs in detached
 * coroutines that can outlast the screen, so they hold a QPointer to it and test that before
 * touching members after a wait.
 */
#include "features/receivables/screens/DueReceivablesScreen.h"

#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/SduiFormKey.h"
#include "core/sdui/widgets/SduiActionDispatcher.h"
#include "core/services/TenantTimeService.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/ColumnTable.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/TableStates.h"
#include "core/providers/SignedInCompany.h"
#include "features/receivables/ReceivablesRepository.h"
#include "features/receivables/ReminderPlan.h"
#include "features/receivables/screens/ReminderDialog.h"

#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char16_t kMore = 0xe5d4;

// Looked up at each use instead of being stored, so callers see the current client and must handle
// null when there is none.
ApiClient* runningApi()
{
    const AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

} // namespace

DueReceivablesScreen::DueReceivablesScreen(QWidget* parent) : QWidget(parent), money_(signedInMoney())
{
    setObjectName(QStringLiteral("dueReceivablesScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Due Payments / Receivables"), this));

    states_ = new TableStates(QStringLiteral("receivables"), QStringLiteral("No outstanding dues. \U0001F389"),
                              [this] { refresh(); });
    table_ = states_->table();
    table_->setColumns({{QStringLiteral("SALE"), 5}, {QStringLiteral("DUE"), 2, Qt::AlignRight},
                        {QString(), 0, Qt::AlignCenter}});
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->addWidget(states_);
    column->addWidget(new DesktopContentArea(body, 1200, 32, this), 1);
    // With three columns the last index is 2, the one holding the action icon; chooseAction()
    // places its menu with that same 2, so change both when columns are added.
    connect(table_, &ColumnTable::rowActivated, this, [this](int row, int column) {
        if (column == table_->columnCount() - 1)
            startDetached(chooseAction(row), "DueReceivablesScreen menu");
        else
            startDetached(openReminderSheet(row), "DueReceivablesScreen sheet");
    });
    render();
}

DueReceivablesScreen::~DueReceivablesScreen() = default;

void DueReceivablesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        refresh();
    }
}

// Raises the generation for every load, so only the newest may publish. If a second refresh starts
// while load 1 is running, generation_ becomes 2 and the result of load 1 is dropped when it
// arrives.
void DueReceivablesScreen::refresh()
{
    loading_ = true;
    render();
    startDetached(load(++generation_), "DueReceivablesScreen load");
}

// Ends with either rows or a failure text, never both. After the wait self is tested before
// generation_, since reading the member needs a living screen.
QCoro::Task<void> DueReceivablesScreen::load(quint64 generation)
{
    QPointer<DueReceivablesScreen> self(this);
    std::optional<std::vector<ReceivableModel>> rows;
    std::optional<QString> failure;
    if (ApiClient* api = runningApi()) {
        ReceivablesRepository repository(*api);
        try {
            rows = co_await repository.fetchDueReceivables();
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    } else {
        failure = QStringLiteral("Not signed in.");
    }
    // A later load replaces this one.
    if (!self || generation != generation_)
        co_return;
    // Reached only by the newest load, so an outdated one neither ends the loading state nor emits
    // settled().
    loading_ = false;
    failure_ = failure;
    // A failed load leaves the earlier rows in place, though render() shows the failure instead of
    // them.
    if (rows)
        rows_ = std::move(*rows);
    render();
    Q_EMIT settled();
}

// loading_ has to be tested first: refresh() does not clear failure_, so the previous error is
// still set while a retry runs.
void DueReceivablesScreen::render()
{
    if (loading_) {
        states_->showLoading();
        return;
    }
    if (failure_) {
        states_->showError(*failure_);
        return;
    }
    if (rows_.empty()) {
        states_->showEmpty();
        return;
    }
    const AppTheme theme = currentTheme();
    const QIcon more = MaterialIcon::themed(kMore, ThemeInk::secondaryText, 20);
    std::vector<std::vector<ColumnTable::Cell>> cells;
    for (const ReceivableModel& r : rows_) {
        QString text = r.customerName + QLatin1Char('\n') + r.saleNumber + QStringLiteral(" \u2022 Total ")
                       + money_.format(r.total) + QStringLiteral(" \u2022 Paid ") + money_.format(r.paidAmount);
        if (r.dueReminderAt) {
            // Written as the client writes instants, in the zone the reminder is picked in.
            text += QStringLiteral("\n\U0001F514 ") + TenantTimeService::instantText(*r.dueReminderAt, localZone_);
        }
        // Three cells to match the three columns set in the constructor; the last has only the
        // icon and its hint.
        cells.push_back({{text}, {money_.format(r.dueAmount), theme.colorScheme().error, true},
                         {QString(), std::nullopt, false, more, QStringLiteral("Reminder actions")}});
    }
    table_->setRecords(cells);
    states_->showTable();
}

QCoro::Task<void> DueReceivablesScreen::chooseAction(int row)
{
    QPointer<DueReceivablesScreen> self(this);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("reminderActions"));
    QAction* push = menu.addAction(QStringLiteral("Schedule push reminder"));
    QAction* send = menu.addAction(QStringLiteral("Send Reminder"));
    // exec() blocks here until the menu closes and returns null when it is dismissed, in which
    // case neither action runs.
    const QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(table_->cellCenter(row, 2)));
    if (!self)
        co_return;
    if (chosen == push)
        co_await scheduleReminder(row);
    else if (chosen == send)
        co_await openReminderSheet(row);
}

// Asks for the dates in a dialog, sends them and reloads the list. Cancelling the dialog, or
// having no client by then, ends it silently.
QCoro::Task<void> DueReceivablesScreen::scheduleReminder(int row)
{
    QPointer<DueReceivablesScreen> self(this);
    if (row < 0 || row >= int(rows_.size()))
        co_return;
    // A copy, because a reload can replace rows_ while the dialog is open and a reference would
    // dangle.
    const ReceivableModel r = rows_[size_t(row)];
    // clock_ replaces the system clock when it is set.
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    const QTimeZone zone = localZone_;
    const ReminderPlan initial = ReminderPlan::initial(r.dueDate, r.dueReminderAt, now, zone);
    const std::optional<ReminderPlan> chosen = co_await ReminderDialog::ask(this, initial, now, zone);
    // Fetched after the dialog, which may stay open for long; runningApi() uses no member, so it
    // can be called before self is tested.
    ApiClient* api = runningApi();
    if (!self || !chosen || !api)
        co_return;
    ReceivablesRepository repository(*api);
    try {
        co_await repository.scheduleReminder(r.saleId, chosen->dueDate, chosen->reminderAt);
    } catch (const ApiException& e) {
        // The repository's refusal of a sale without an id is shown here too, just like an error
        // from the request.
        if (self)
            showSnackBar(this, e.message);
        co_return;
    }
    if (!self)
        co_return;
    showSnackBar(this, QStringLiteral("Push reminder scheduled."));
    // The list is fetched again so that the row's reminder line comes from the server's data, not
    // from the chosen values.
    refresh();
}

// Prefers the action that came with the receivable and builds one from the document id and type
// only when there is none. nullopt means there is nothing to open, which openReminderSheet() tells
// the user.
std::optional<json::Object> DueReceivablesScreen::reminderAction(const ReceivableModel& receivable)
{
    if (receivable.postSaleAction)
        return *receivable.postSaleAction;
    // A row without a document id has no sheet to ask for ("…/receivables/null/…").
    if (!receivable.hasDocumentId())
        return std::nullopt;
    const QString endpoint = ApiEndpoints::receivableReminderSheet(receivable.documentId, receivable.documentType);
    return json::Object{{"type", "OPEN_BOTTOM_SHEET"},
                        {"action_type", "OPEN_BOTTOM_SHEET"},
                        {"title", json::str(receivable.saleNumber)},
                        {"endpoint", json::str(endpoint)}};
}

QCoro::Task<void> DueReceivablesScreen::openReminderSheet(int row)
{
    QPointer<DueReceivablesScreen> self(this);
    if (row < 0 || row >= int(rows_.size()))
        co_return;
    std::optional<json::Object> action;
    try {
        // rows_ is read before the first wait and the action is held by value, so a later reload
        // cannot affect it.
        action = reminderAction(rows_[size_t(row)]);
    } catch (const ApiException& e) {
        showSnackBar(this, e.message);
        co_return;
    }
    if (!action) {
        showSnackBar(this, QStringLiteral("This sale has no document to send a reminder for."));
        co_return;
    }
    // Each sheet gets its own form key and values. The callbacks capture the QPointer instead of
    // this, so a reload or toast arriving after the screen is gone does nothing.
    SduiActionDispatcher::Fields fields;
    fields.apiClientGetter = [] { return runningApi(); };
    fields.formKey = std::make_shared<SduiFormKey>();
    fields.formValues = std::make_shared<json::Object>();
    fields.setValue = [](const QString&, const json::Value&) {};
    fields.reload = [self] {
        if (self)
            self->refresh();
    };
    fields.showToast = [self](const QString& message, bool isError) {
        if (self)
            showSnackBar(self, message, isError ? std::optional<QColor>(QColor(0xB7, 0x1C, 0x1C)) : std::nullopt);
    };
    // The dispatcher lives in the coroutine's frame, so awaiting dispatch() keeps it alive until
    // the action has finished.
    SduiActionDispatcher dispatcher(std::move(fields));
    json::Object run = std::move(*action);
    co_await dispatcher.dispatch(this, std::move(run));
}
