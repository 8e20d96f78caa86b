#pragma once
#include "features/staff/InviteResult.h"
#include "features/staff/PermissionGridBundle.h"
#include "features/staff/StaffListing.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

// The client of the staff endpoints (relative to the point-of-sale API root). Answers are read at their
// top level as the API client returns them. Failed requests reach the caller as ApiException; answers of
// the wrong shape as json::TypeError.
class StaffRepository {
public:
    explicit StaffRepository(ApiClient& api) : api_(api) {}

    QCoro::Task<StaffListing> fetchUsers();
    // "phone" is sent only when it is not empty.
    QCoro::Task<InviteResult> inviteUser(QString name, QString email, QString phone, QString role,
                                         double commissionRate, QString commissionType, bool sendViaEmail);
    QCoro::Task<PermissionGridBundle> fetchPermissions(QString userId);
    QCoro::Task<void> savePermissions(QString userId, json::Object grid);
    QCoro::Task<void> deleteUser(QString id);
    QCoro::Task<void> resendInvite(QString id);
    // The changes give the updated member, or none when the answer holds none.
    QCoro::Task<std::optional<StaffUserModel>> updateCommission(QString id, QString type, double rate);
    QCoro::Task<std::optional<StaffUserModel>> toggleStatus(QString id);
    QCoro::Task<std::optional<StaffUserModel>> updateRole(QString id, QString role);

private:
    static std::optional<StaffUserModel> memberOf(const json::Object& answer);

    ApiClient& api_;
};
