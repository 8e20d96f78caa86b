#include "core/widgets/AppRouter.h"

#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/widgets/AppNavigator.h"

#include <QHash>

namespace {

QHash<QString, AppRouter::Builder>& table()
{
    static QHash<QString, AppRouter::Builder> routes;
    return routes;
}
} // namespace

QString AppRouter::withoutLeadingSlashes(const QString& name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u'/')
        ++start;
    return name.mid(start);
}

QString AppRouter::normalize(const QString& name)
{
    return withoutLeadingSlashes(name.trimmed().toLower());
}

void AppRouter::define(const QString& name, Builder builder)
{
    table().insert(normalize(name), std::move(builder));
}

void AppRouter::clear()
{
    table().clear();
}

bool AppRouter::isDefined(const QString& name)
{
    return table().contains(normalize(name));
}

QWidget* AppRouter::onGenerateRoute(const RouteSettings& settings)
{
    const auto found = table().constFind(normalize(settings.name));
    if (found != table().constEnd() && *found) {
        if (QWidget* page = (*found)(settings))
            return page;
    }
    return new DynamicSchemaPage({.route = viewRoute(settings.name)});
}

QString AppRouter::viewRoute(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.startsWith(QLatin1String("/api/")))
        return trimmed;
    return QStringLiteral("/api/tenant/views/") + withoutLeadingSlashes(trimmed);
}

void AppRouter::push(const QWidget* context, const QString& name, const QVariant& arguments)
{
    AppNavigator* navigator = AppNavigator::of(context);
    if (!navigator)
        return;
    RouteSettings settings{name, arguments};
    navigator->push(onGenerateRoute(settings));
}
