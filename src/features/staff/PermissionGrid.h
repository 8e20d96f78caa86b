#pragma once
#include "core/json/Json.h"
#include "features/staff/PermissionGridBundle.h"

#include <QString>

// The grid a permission page edits: a copy of the member's grid that switches, module toggles and presets
// change, and that saving sends back whole. Only the actions listed under the bundle's modules are ever
// touched; every other entry goes back exactly as received.
class PermissionGrid {
public:
    // The preset names besides a role key.
    static constexpr const char* fullPreset = "full";
    static constexpr const char* viewOnlyPreset = "view_only";
    static constexpr const char* clearPreset = "clear";

    PermissionGrid() = default;
    explicit PermissionGrid(json::Object grid) : grid_(std::move(grid)) {}

    // Absent counts as off.
    bool isOn(const QString& module, const QString& action) const;
    // Creates the module's entry when the grid has none.
    void set(const QString& module, const QString& action, bool on);
    int enabledCount(const PermissionModule& module) const;
    // All of the module's actions off when every one is on, otherwise all on.
    void toggleModule(const PermissionModule& module);
    // "full", "view_only", "clear", or a role key of the bundle's role defaults (a role or module it does
    // not list turns the actions off).
    void applyPreset(const PermissionGridBundle& bundle, const QString& name);

    const json::Object& toJson() const { return grid_; }

private:
    json::Object grid_;
};
