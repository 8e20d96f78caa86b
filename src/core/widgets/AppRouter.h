#pragma once
// The named routes of the window: a name (with its arguments) becomes a page. Names are compared trimmed, in
// lower case and without leading "/". Screens define their own names (define, definePrefix), so that a new
// screen plugs in without a central table to edit; names of list views ("loyalty/views", "views/wallets",
// "views/tiers", "views/settings", "loyalty_") open the generic list of their view route, and every other
// name the server page of its view route, so opening a route never fails.

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

struct RouteSettings {
    QString name;
    QVariant arguments;
};

class AppRouter {
public:
    using Builder = std::function<QWidget*(const RouteSettings& settings)>;

    // " /Login " -> "login"
    static QString normalize(const QString& name);
    // "//orders" -> "orders"
    static QString withoutLeadingSlashes(const QString& name);

    // Makes `name` open the page `builder` returns; a later definition of the same name replaces it.
    static void define(const QString& name, Builder builder);
    // Makes every name that starts with `prefix` (normalised) open the page `builder` returns, unless the
    // name has a definition of its own.
    static void definePrefix(const QString& prefix, Builder builder);
    // Forgets every definition (tests).
    static void clear();
    static bool isDefined(const QString& name);

    // The page of a route; never null. A name without a definition opens the generic list (list views) or a
    // DynamicSchemaPage of its view route, without a title or arguments.
    static QWidget* onGenerateRoute(const RouteSettings& settings);
    // The server page of a route name: the trimmed name when it starts with "/api/", else
    // "/api/tenant/views/" and the trimmed name without its leading "/" (its case and "_" kept).
    static QString viewRoute(const QString& name);

    // Pushes the page of the route on the navigator that holds `context` (else the root navigator).
    static void push(const QWidget* context, const QString& name, const QVariant& arguments = {});
};
