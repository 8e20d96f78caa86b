#pragma once
// The named routes of the window: a name (with its arguments) becomes a page. Names are compared trimmed, in
// lower case and without leading "/". The application root defines the native screens it knows; every
// other name opens the server page of its view route, so opening a route never fails.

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
    // Forgets every definition (tests).
    static void clear();
    static bool isDefined(const QString& name);

    // The page of a route; never null. A name without a definition opens a DynamicSchemaPage of its view
    // route, without a title or arguments.
    static QWidget* onGenerateRoute(const RouteSettings& settings);
    // The server page of a route name: the trimmed name when it starts with "/api/", else
    // "/api/tenant/views/" and the trimmed name without its leading "/" (its case and "_" kept).
    static QString viewRoute(const QString& name);

    // Pushes the page of the route on the navigator that holds `context` (else the root navigator).
    static void push(const QWidget* context, const QString& name, const QVariant& arguments = {});
};
