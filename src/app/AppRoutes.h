#pragma once
// The named routes the application root knows: the native screens behind the names that screens push
// ("/sales" with a due filter, "/inventory" with a filter, "/customers", "login", ...). Names that are not
// here open the generic list or the server page of their view route (AppRouter).

#include <QString>
#include <QVariant>

#include <optional>

class AppRoutes {
public:
    // Defines every name of the table on AppRouter.
    static void define();

    // The sale list's initial due filter from route arguments: when they are a map, its
    // "initial_due_filter", else "due_filter", else "filter", as text; otherwise none.
    static std::optional<QString> salesDueFilter(const QVariant& arguments);
};
