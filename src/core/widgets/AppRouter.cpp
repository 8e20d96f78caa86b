#include "core/widgets/AppRouter.h"

#include "core/widgets/AppNavigator.h"
#include "core/widgets/ComingSoonScreen.h"

#include <QHash>

namespace {
// The generic modules glyph ("widgets") for pages named by a route the client has no screen for.
constexpr char16_t genericModuleIcon = 0xe1bd;

QHash<QString, AppRouter::Builder>& table()
{
    static QHash<QString, AppRouter::Builder> routes;
    return routes;
}
} // namespace

QString AppRouter::normalize(const QString& name)
{
    QString key = name.trimmed().toLower();
    qsizetype start = 0;
    while (start < key.size() && key.at(start) == u'/')
        ++start;
    return key.mid(start);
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
    return new ComingSoonScreen(settings.name.trimmed(), genericModuleIcon);
}

void AppRouter::push(const QWidget* context, const QString& name, const QVariant& arguments)
{
    AppNavigator* navigator = AppNavigator::of(context);
    if (!navigator)
        return;
    RouteSettings settings{name, arguments};
    navigator->push(onGenerateRoute(settings));
}
