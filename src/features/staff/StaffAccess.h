#pragma once
#include "core/models/UserModel.h"
#include "features/staff/StaffUserModel.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the signed-in user may do to team members. Managing staff (inviting, roles, status, commissions,
// removal, the roles page) takes "staff.manage"; a member's permission grid takes "staff.permissions".
// Nobody changes their own role, status, commission or permissions, and nobody removes themselves.
class StaffAccess {
public:
    static constexpr const char* managePermission = "staff.manage";
    static constexpr const char* permissionsPermission = "staff.permissions";

    static bool canManage(const std::optional<UserModel>& user);
    static bool canEditPermissions(const std::optional<UserModel>& user);
    // The row of the signed-in user: the member whose id equals the user's id as text.
    static bool isOwnRow(const StaffUserModel& member, const std::optional<UserModel>& user);

    // The row menu's entry values, in order: "resend", "permissions", "role", "status", "commission",
    // "delete".
    static QStringList menuEntries(const StaffUserModel& member, const std::optional<UserModel>& user);
};
