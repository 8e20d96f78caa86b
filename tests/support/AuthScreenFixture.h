#pragma once
#include "support/ApiTestFixture.h"
#include "support/NavigatorWindowFixture.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/storage/SessionCache.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/AuthRepository.h"
#include "test-server/DemoTenant.h"

#include "features/auth/screens/AuthGate.h"

#include <memory>

// The pages before sign-in in a window of their own: the provider layer with a session holder on the demo
// tenant of a fresh test server, and the platform branding and theme with their defaults.
class AuthScreenFixture : public NavigatorWindowFixture<ApiTestFixture> {
protected:
    void provide(AppProviders::Given& given) override
    {
        demo = std::make_unique<testserver::DemoTenant>(demoOptions());
        demo->install(server);
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        branding = std::make_unique<PlatformBrandingProvider>(*prefs);
        theme = std::make_unique<ThemeProvider>(*prefs);
        given.auth = auth.get();
        given.theme = theme.get();
        given.branding = branding.get();
    }

    virtual testserver::DemoTenant::Options demoOptions() { return {}; }

    // The whole stack was replaced by the session gate showing the home screen.
    bool reachedHome() const
    {
        if (nav->depth() != 1)
            return false;
        const auto* gate = qobject_cast<AuthGate*>(nav->top());
        return gate && gate->view() == AuthGate::View::home;
    }

    std::unique_ptr<testserver::DemoTenant> demo;
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<PlatformBrandingProvider> branding;
    std::unique_ptr<ThemeProvider> theme;
};
