/*
 * Keeps track of the current layer and hands out the shared objects. Construction puts a layer on
 * top of the previous one and destruction gives the place back. The getters either prefer a given
 * object over the process-wide one or build a holder once and keep it. The lazy holders are filled
 * from const getters without a lock, so they belong to one thread.
 */
#include "core/providers/AppProviders.h"

#include "core/config/BootstrapCache.h"
#include "core/providers/DashboardProvider.h"
#include "core/providers/SalesProvider.h"
#include "core/sdui/SchemaCache.h"
#include "core/services/DynamicStringService.h"
#include "core/storage/AppDatabase.h"
#include "core/stores/StoreProvider.h"

#include <stdexcept>

namespace {
// A QPointer turns null by itself when its layer is destroyed, so current() cannot return a
// dangling pointer.
QPointer<AppProviders> currentLayer;
}

AppProviders::AppProviders(const Given& given, QObject* parent) : QObject(parent), given_(given)
{
    previous_ = currentLayer;
    currentLayer = this;
}

AppProviders::~AppProviders()
{
    // Only the top layer gives its place back; an older one that goes first leaves the current
    // layer alone, and the newer layer's previous_ then turns null.
    if (currentLayer == this)
        currentLayer = previous_;
}

AppProviders* AppProviders::current()
{
    return currentLayer.data();
}

ApiClient* AppProviders::currentApi()
{
    const AppProviders* providers = current();
    return providers ? providers->api() : nullptr;
}

AuthProvider* AppProviders::currentAuth()
{
    const AppProviders* providers = current();
    return providers ? providers->auth() : nullptr;
}

SignedInSession* AppProviders::currentSession()
{
    const AppProviders* providers = current();
    return providers ? providers->session() : nullptr;
}

BootstrapCache& AppProviders::bootstrap() const
{
    return given_.bootstrap ? *given_.bootstrap : BootstrapCache::instance();
}

DynamicStringService& AppProviders::strings() const
{
    return DynamicStringService::instance();
}

DashboardProvider* AppProviders::dashboard() const
{
    // Without an API client nothing is built and the getter returns null on each call.
    if (!dashboard_ && given_.api)
        dashboard_ = std::make_unique<DashboardProvider>(*given_.api);
    return dashboard_.get();
}

SalesProvider* AppProviders::sales() const
{
    if (!sales_)
        sales_ = std::make_unique<SalesProvider>();
    return sales_.get();
}

StoreProvider& AppProviders::stores() const
{
    if (!stores_) {
        // Checked before anything is created because the getter returns a reference and has no
        // null to give.
        if (!given_.api || !given_.preferences)
            throw std::logic_error("AppProviders::stores needs the API client and the preferences");
        stores_ = new StoreProvider(*given_.api, *given_.preferences, const_cast<AppProviders*>(this));
        // The cache is set before the first caller sees the provider. The QObject parent given
        // above releases it, so it must not be deleted here.
        stores_->setBootstrapCache(bootstrap());
    }
    return *stores_;
}

SchemaCache* AppProviders::schemaCache() const
{
    if (!schemaCache_ && given_.preferences)
        schemaCache_ = std::make_unique<SchemaCache>(*given_.preferences);
    return schemaCache_.get();
}

AppDatabase& AppProviders::database() const
{
    return given_.database ? *given_.database : AppDatabase::instance();
}
