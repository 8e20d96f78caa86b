#pragma once
// The one service that turns a name into a screen: a known key opens a native screen of its subsystem,
// any other name a server-driven page of "/api/tenant/views/" plus the name.
//
// The key table starts empty here; the screens of the other subsystems register their keys in the
// constructor as they arrive. resolveRoute() already gives every name a screen.

#include "core/json/Json.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class SduiComponentRegistry {
public:
    // A function from the widget that opens the screen to a new screen.
    using ScreenBuilder = std::function<QWidget*(QWidget* context)>;

    static SduiComponentRegistry& instance();

    // True when the key, trimmed and in lower case, is in the table.
    bool has(const QString& key) const;

    // The screen of a route name. A registered name (or the name without its leading "/") opens its
    // screen; names of loyalty, wallet and tier views open the generic list; every other name opens the
    // server page of the name (under "/api/tenant/views/" unless it starts with "/api/", with "_" read as
    // "-"), titled with the argument "title", else "label", else nothing.
    static QWidget* resolveRoute(const QString& name, const std::optional<json::Object>& arguments = std::nullopt);

private:
    SduiComponentRegistry();
    const ScreenBuilder* find(const QString& key) const;

    QHash<QString, ScreenBuilder> builders_;
};
