#pragma once
#include "core/models/UserModel.h"

#include <optional>

class StoreProvider;

// Who may change the company's stores (edit a branch, add a store): the server must say the user may
// ("can_manage" of the store list) and the user must hold "stores.manage". Switching between the stores
// in use is open to everyone.
class StoreAccess {
public:
    static constexpr const char* managePermission = "stores.manage";

    static bool canManage(const StoreProvider& stores, const std::optional<UserModel>& user);
    // The same for the running root's store holder and signed-in user.
    static bool canManageNow(const StoreProvider& stores);
};
