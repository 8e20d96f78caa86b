#pragma once
#include "core/json/Json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One action of a permission module, identified by a slug the server defines.
struct PermissionAction {
    QString slug;
    QString label;
};

// One module of the permission grid with its actions, in the server's order.
struct PermissionModule {
    QString slug;
    QString label;
    std::vector<PermissionAction> actions;
};

// A member's permissions as the server sends them: who they are, the modules and their actions, the
// member's grid, and each role's default actions per module.
struct PermissionGridBundle {
    PermissionGridBundle() = default;

    QString userName;
    QString role;
    // The member's role always has full access; the grid is not edited.
    bool isPrivileged = false;
    std::vector<PermissionModule> modules;
    // Module slug -> (action slug -> on), in the server's order; modules and actions the grid does not list
    // are kept as received.
    json::Object grid;
    // Role key -> module slug -> the actions on by default.
    QHash<QString, QHash<QString, QStringList>> roleDefaults;

    // Reads the answer's top level. The values inside "grid" must be booleans and those inside the lists of
    // "role_defaults" texts; any member of the wrong JSON type throws json::TypeError.
    static PermissionGridBundle fromAnswer(const json::Object& answer);
};
