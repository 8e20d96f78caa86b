#pragma once
#include "core/json/Json.h"
#include "core/models/ReceivableModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ColumnTable;
class TableStates;

// The sales customers have not fully paid, as the server lists them, with two reminder actions per sale:
// a push reminder at a chosen day and time, and the server's reminder sheet (or the sale's invoice actions
// when the server attached them to the row). Needs the server: nothing is cached.
class DueReceivablesScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit DueReceivablesScreen(QWidget* parent = nullptr);
    ~DueReceivablesScreen() override;

    // Tests fix "now"; by default the system clock. Set before the first reminder.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The zone of "local time" for reminders: the machine's, unless a test sets another.
    void setLocalZone(QTimeZone zone) { localZone_ = std::move(zone); }

    const std::vector<ReceivableModel>& receivables() const { return rows_; }
    ColumnTable* table() const { return table_; }

    void refresh();
    QCoro::Task<void> scheduleReminder(int row);
    QCoro::Task<void> openReminderSheet(int row);

    // The action a row's reminder runs: the server's post-sale action, else its reminder sheet. Throws
    // ApiException (refused) when the row's document id names no record.
    static std::optional<json::Object> reminderAction(const ReceivableModel& receivable);

Q_SIGNALS:
    void settled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation);
    void render();
    QCoro::Task<void> chooseAction(int row);

    CurrencyFormatter money_;
    Clock clock_;
    // Reminders are the user's own: they are shown and picked in the device's time, not the tenant's.
    QTimeZone localZone_ = QTimeZone::systemTimeZone();
    std::vector<ReceivableModel> rows_;
    std::optional<QString> failure_;
    bool loading_ = true;
    bool started_ = false;
    quint64 generation_ = 0;
    TableStates* states_ = nullptr;
    ColumnTable* table_ = nullptr;
};
