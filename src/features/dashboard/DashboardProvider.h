#pragma once
#include <QObject>
#include <QString>

class ApiClient;

// The holder of the home sales chart, shared below the application root. Emits changed() when it changes.
class DashboardProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* initialPeriod = "last_7_days";

    explicit DashboardProvider(ApiClient& api, QObject* parent = nullptr);

    ApiClient& api() const { return api_; }
    // The chart's period.
    const QString& period() const { return period_; }

Q_SIGNALS:
    void changed();

private:
    ApiClient& api_;
    QString period_ = QString::fromLatin1(initialPeriod);
};
