/*
 * Decides by a short-circuiting test whether stores may be changed; an empty user gives false and
 * is never dereferenced.
 */
#include "features/stores/StoreAccess.h"

#include "core/stores/StoreProvider.h"
#include "features/auth/SignedInUser.h"

bool StoreAccess::canManage(const StoreProvider& stores, const std::optional<UserModel>& user)
{
    return stores.canManage() && user && user->can(QString::fromLatin1(managePermission));
}

bool StoreAccess::canManageNow(const StoreProvider& stores)
{
    return canManage(stores, signedInUser());
}
