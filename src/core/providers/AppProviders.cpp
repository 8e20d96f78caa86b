#include "core/providers/AppProviders.h"

#include "core/config/BootstrapCache.h"
#include "core/services/DynamicStringService.h"

namespace {
QPointer<AppProviders> currentLayer;
}

AppProviders::AppProviders(const Given& given, QObject* parent) : QObject(parent), given_(given)
{
    previous_ = currentLayer;
    currentLayer = this;
}

AppProviders::~AppProviders()
{
    if (currentLayer == this)
        currentLayer = previous_;
}

AppProviders* AppProviders::current()
{
    return currentLayer.data();
}

BootstrapCache& AppProviders::bootstrap() const
{
    return BootstrapCache::instance();
}

DynamicStringService& AppProviders::strings() const
{
    return DynamicStringService::instance();
}
