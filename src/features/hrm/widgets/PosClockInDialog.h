#pragma once
#include "core/widgets/AdaptiveDialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class ApiClient;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A staff member clocks in or out at the terminal with a four-digit employee PIN. The request goes through
// the API client (its time-outs, headers and same-server rule) to the attendance endpoints under the server
// root, for the store the dialog was given; without a store it sends nothing and says so. Closes itself
// after a recorded attendance, or when dismissed.
class PosClockInDialog : public AdaptiveDialog {
    Q_OBJECT
public:
    static const QString invalidPinMessage;
    static const QString noStoreMessage;
    static const QString refusedMessage;
    static const QString networkErrorMessage;
    static const QString recordedMessage;
    static QColor emerald() { return QColor(0x10, 0xB9, 0x81); }

    // `serverBaseUrl`: the configured server address; `bearerToken`: the signed-in user's token (the API
    // client sends its own, which is the same session's); `storeId`: the current store, none when no store
    // is selected. On the API client of the running root.
    PosClockInDialog(QString serverBaseUrl, QString bearerToken, std::optional<int> storeId,
                     QWidget* parent = nullptr);
    PosClockInDialog(ApiClient& api, QString serverBaseUrl, QString bearerToken, std::optional<int> storeId,
                     QWidget* parent = nullptr);

    const QString& serverBaseUrl() const { return serverBaseUrl_; }
    const QString& bearerToken() const { return bearerToken_; }
    std::optional<int> storeId() const { return storeId_; }

    bool isBusy() const { return busy_; }
    // The message line; empty when none is shown.
    QString message() const;

    // The endpoint of an action ("clock-in" or "clock-out") under `serverBaseUrl`, with exactly one "/"
    // between the address and "api".
    static QString attendanceUrl(const QString& serverBaseUrl, const QString& action);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PosClockInDialog(ApiClient* api, QString serverBaseUrl, QString bearerToken, std::optional<int> storeId,
                     QWidget* parent);

    void submitAttendance(const QString& action);
    QCoro::Task<void> send(QString action, QString pin);
    void setBusy(bool busy);
    void setMessage(const QString& message);
    void refit();

    QPointer<ApiClient> api_;
    QPointer<QWidget> area_;
    QString serverBaseUrl_;
    QString bearerToken_;
    std::optional<int> storeId_;
    bool busy_ = false;

    QLineEdit* pin_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* buttons_ = nullptr;
    QWidget* spinner_ = nullptr;
};
