#pragma once
#include "support/Eventually.h"
#include "support/ApiTestFixture.h"
#include "support/RecordingUrlLauncher.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/storage/SessionCache.h"
#include "core/widgets/AppNavigator.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/AuthRepository.h"
#include "test-server/DemoTenant.h"

#include "features/auth/screens/AuthGate.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// The pages before sign-in in a window of their own: a navigator registered as the root, the provider layer
// with a session holder on the demo tenant of a fresh test server, the platform branding and theme with
// their defaults, and a launcher that records the addresses it is given.
class AuthScreenFixture : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo = std::make_unique<testserver::DemoTenant>(demoOptions());
        demo->install(server);
        cache = std::make_unique<SessionCache>(*prefs);
        repo = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *repo, *secure, *cache);
        branding = std::make_unique<PlatformBrandingProvider>(*prefs);
        theme = std::make_unique<ThemeProvider>(*prefs);
        AppProviders::Given given;
        given.preferences = prefs.get();
        given.api = api.get();
        given.auth = auth.get();
        given.theme = theme.get();
        given.branding = branding.get();
        addProviders(given);
        providers = std::make_unique<AppProviders>(given);

        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new AppNavigator(window.get());
        layout->addWidget(nav);
        AppNavigator::setRoot(nav);
    }

    void TearDown() override
    {
        AppNavigator::setRoot(nullptr);
        window.reset();
        providers.reset();
    }

    virtual testserver::DemoTenant::Options demoOptions() { return {}; }
    // A chance to give the provider layer more of the shared objects (made before SetUp builds it).
    virtual void addProviders(AppProviders::Given&) {}

    // Shows `page` as the only page of the window.
    template <typename Page>
    Page* show(Page* page)
    {
        nav->push(page);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        return page;
    }

    template <typename Pred>
    static bool eventually(Pred done)
    {
        return ::eventually(done);
    }

    // The whole stack was replaced by the session gate showing the home screen.
    bool reachedHome() const
    {
        if (nav->depth() != 1)
            return false;
        const auto* gate = qobject_cast<AuthGate*>(nav->top());
        return gate && gate->view() == AuthGate::View::home;
    }

    QString snackText() const
    {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("snackBarText"));
        return label && label->isVisibleTo(window.get()) ? label->text() : QString();
    }

    RecordingUrlLauncher launcher;
    std::unique_ptr<testserver::DemoTenant> demo;
    std::unique_ptr<SessionCache> cache;
    std::unique_ptr<AuthRepository> repo;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<PlatformBrandingProvider> branding;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<AppProviders> providers;
    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
};
