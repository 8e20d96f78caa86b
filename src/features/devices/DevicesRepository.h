#pragma once
#include "features/devices/DeviceSessionModel.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class ApiClient;

// The client of the company's web sessions (relative to the point-of-sale API root). Failed requests reach
// the caller as ApiException, answers of the wrong shape as json::TypeError.
class DevicesRepository {
public:
    explicit DevicesRepository(ApiClient& api) : api_(api) {}

    // The sessions in the server's order.
    QCoro::Task<std::vector<DeviceSessionModel>> fetchDevices();
    // Signs the session out. The token goes into the path as one percent-encoded segment.
    QCoro::Task<void> revoke(QString token);

private:
    ApiClient& api_;
};
