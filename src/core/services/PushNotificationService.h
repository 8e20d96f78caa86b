#pragma once
#include <QCoroTask>
#include <QString>

#include <optional>

// The local-notification channel and the device's push token. Desktops get no push token and show no
// notifications, so this holder stays inert: initialize() does nothing and deviceToken() stays none.
// The sign-in sends the token as "fcm_token" only when it is set (AuthProvider::setDeviceTokenSource).
class PushNotificationService {
public:
    static PushNotificationService& instance();

    QCoro::Task<void> initialize();
    std::optional<QString> deviceToken() const { return deviceToken_; }

private:
    std::optional<QString> deviceToken_;
};
