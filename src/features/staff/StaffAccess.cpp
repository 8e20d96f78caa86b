/*
 * Decides from the signed-in user's permissions and identity which staff actions to offer; without
 * a user, both permission checks and isOwnRow are false, so the menu is empty.
 */
#include "features/staff/StaffAccess.h"

bool StaffAccess::canManage(const std::optional<UserModel>& user)
{
    return user && user->can(QString::fromLatin1(managePermission));
}

bool StaffAccess::canEditPermissions(const std::optional<UserModel>& user)
{
    return user && user->can(QString::fromLatin1(permissionsPermission));
}

bool StaffAccess::isOwnRow(const StaffUserModel& member, const std::optional<UserModel>& user)
{
    return user && member.id == user->id;
}

QStringList StaffAccess::menuEntries(const StaffUserModel& member, const std::optional<UserModel>& user)
{
    const bool manage = canManage(user);
    // True also without a user; the permission checks below still keep the menu empty then.
    const bool other = !isOwnRow(member, user);
    QStringList entries;
    // Resending is not tied to other: a manager's own invited row gives only "resend", another
    // invited member's gives "resend", "role", "status", "commission", "delete", plus
    // "permissions" if allowed.
    if (manage && member.isInvited())
        entries << QStringLiteral("resend");
    if (other && canEditPermissions(user))
        entries << QStringLiteral("permissions");
    if (manage && other)
        entries << QStringLiteral("role") << QStringLiteral("status") << QStringLiteral("commission")
                << QStringLiteral("delete");
    return entries;
}
