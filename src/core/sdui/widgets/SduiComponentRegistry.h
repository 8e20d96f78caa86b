#pragma once
// The one service that turns a name into a screen. The names come from the bootstrap's navigation items, the
// route names and view endpoints of server actions, and the fixed keys with which native screens open each
// other; they share one fixed table. A known key opens its native screen or a fixed server page; any other
// name opens the server page of "/api/tenant/views/" plus the name, the landing screen of a tenant module,
// the generic list for loyalty views, or the coming-soon screen for an empty name.
//
// Keys are matched trimmed and in lower case and nothing else: "-" and "_" differ, and a leading "/" belongs
// to the key. A native screen that has not been built yet opens ComingSoonScreen, marked with the class it
// stands for (placeholderClassProperty); its issue replaces that one row of the table.
//
// The registry fills the rows of fixed server pages and lists itself; the rows of native feature screens are
// added once at start-up by the application (app/FeatureScreenRegistrations), before any name is resolved. A
// key nobody added is an unknown key: it opens the server page of its name like any other.

#include "core/json/Json.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;

class SduiComponentRegistry {
public:
    // A function from the widget that opens the screen (may be null) to a new screen.
    using ScreenBuilder = std::function<QWidget*(QWidget* context)>;

    // The dynamic property of a stand-in screen naming the class it stands for ("PosScreen").
    static constexpr const char* placeholderClassProperty = "merkaScreenClass";

    static SduiComponentRegistry& instance();

    // True when the key, trimmed and in lower case, is in the table.
    bool has(const QString& key) const;
    // Every key of the table (tests).
    QStringList keys() const { return builders_.keys(); }

    // Adds rows to the table at start-up: each key (stored trimmed and in lower case, unique) opens what the
    // builder returns.
    void add(std::initializer_list<const char*> keys, const ScreenBuilder& builder);
    // Adds names that only resolveRoute knows, matched (in lower case) before the table.
    void addRouteName(std::initializer_list<const char*> names, const ScreenBuilder& builder);

    // A builder for a key, a view endpoint and a title; never empty. A registered key wins over the
    // endpoint; see the .cpp for the order of the rules.
    ScreenBuilder resolve(const std::optional<QString>& key, const std::optional<QString>& targetEndpoint = std::nullopt,
                          const std::optional<QString>& title = std::nullopt) const;

    // The screen of a route name. A registered name (or the name without its leading "/") opens its
    // screen; names of loyalty, wallet and tier views open the generic list; every other name opens the
    // server page of the name (under "/api/tenant/views/" unless it starts with "/api/", with "_" read as
    // "-"), titled with the argument "title", else "label", else nothing.
    static QWidget* resolveRoute(const QString& name, const std::optional<json::Object>& arguments = std::nullopt);

    // The generic list of a server list view; the one place that builds it, for the registry and the route
    // table alike.
    static QWidget* genericListScreen(const QString& route, const std::optional<QString>& title);
    // The stand-in of a native screen that is not part of the client yet.
    static QWidget* comingSoon(const char* screenClass, const QString& title, char16_t icon);
    // The same stand-in for a native sheet, in the adaptive sheet over `context`; completes when it closes.
    static QCoro::Task<void> showComingSoonSheet(QPointer<QWidget> context, const char* screenClass, QString title,
                                                 char16_t icon);

private:
    SduiComponentRegistry();
    const ScreenBuilder* find(const QString& key) const;

    QHash<QString, ScreenBuilder> builders_;
    QHash<QString, ScreenBuilder> routeNames_;
};
