#pragma once
// One record of a server-described list in a sheet: a header (avatar, title, subtitle, status badge), label
// and value rows from the record's own keys, its recent top-ups, and an action area. A pending leave request
// offers "Reject" and "Approve" to users allowed to approve leave; other records offer "Close" and, when the
// record names a form, a button that opens it in the dynamic form sheet. `onRefresh` runs after a change
// made here succeeded.

#include "core/json/Json.h"

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QPushButton;

class SduiItemDetailSheet : public QWidget {
    Q_OBJECT
public:
    using Row = std::pair<QString, QString>;

    static constexpr const char* approvePermission = "hrm.approve";
    static QColor sheetColor() { return QColor(QRgb(0xFF0F172A)); }

    SduiItemDetailSheet(json::Object item, std::function<void()> onRefresh, QWidget* parent = nullptr);

    // Opens the sheet over `context`; completes when it closes (true after a leave status change).
    static QCoro::Task<QVariant> show(QWidget* context, json::Object item, std::function<void()> onRefresh);

    // ---- the rules ----
    static bool isLeaveRequest(const json::Object& item);
    // The status of the leave rules: "status", else "badge", lower-cased.
    static QString statusOf(const json::Object& item);
    // The detail rows: the record's keys in order (some excluded), then its meta items.
    static std::vector<Row> detailRows(const json::Object& item);
    // "leave_type" -> "Leave Type", "startDate" -> "Startdate".
    static QString rowLabel(const QString& key);
    // "#RRGGBB" or "#AARRGGBB"; anything else is green #10B981.
    static QColor parseColor(const QString& text);
    // The text of the form button, or none when the record names no form.
    static std::optional<QString> formButtonText(const json::Object& item);

    const json::Object& item() const { return item_; }

    // Sends "approved" or "rejected" for the leave; completes when the answer is handled.
    QCoro::Task<void> updateLeaveStatus(QString newStatus);

private:
    QWidget* buildHeader();
    QWidget* buildRows();
    QWidget* buildActions();
    void openForm();
    bool mayApprove() const;

    json::Object item_;
    std::function<void()> onRefresh_;
    std::vector<QPushButton*> leaveButtons_;
};
