#pragma once
#include "support/AuthScreenFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/config/LocaleProvider.h"
#include "features/landing/AppPagesService.h"
#include "features/landing/LandingProvider.h"
#include "features/landing/screens/LandingScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>

// The pages before sign-in with a language holder of their own (on a bootstrap cache of the test's), so the
// landing page can switch languages, and a clean list of information pages for each test.
class LandingScreenFixture : public AuthScreenFixture {
protected:
    void addProviders(AppProviders::Given& given) override
    {
        bootstrap = std::make_unique<BootstrapCache>(*prefs);
        locale = std::make_unique<LocaleProvider>(*prefs, *api, *bootstrap);
        given.locale = locale.get();
    }

    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        AppPagesService::clearCache();
    }

    void TearDown() override
    {
        AuthScreenFixture::TearDown();
        locale.reset();
        bootstrap.reset();
        AppPagesService::clearCache();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QLocale::setDefault(QLocale(QLocale::English));
    }

    // The landing page with the server's content in place.
    LandingScreen* openLanding()
    {
        auto* screen = show(new LandingScreen);
        EXPECT_TRUE(eventually([screen] { return screen->provider()->source() == LandingProvider::Source::server; }));
        return screen;
    }

    void chooseLanguage(LandingScreen* screen, const char* code)
    {
        auto* box = screen->findChild<QComboBox*>(QStringLiteral("landingLanguage"));
        ASSERT_TRUE(box);
        const int index = box->findData(QString::fromLatin1(code));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        ASSERT_TRUE(eventually([this, code] { return locale->languageCode() == QLatin1String(code); }));
    }

    template <typename T = QWidget>
    static T* child(const QWidget* parent, const QString& name)
    {
        return parent->findChild<T*>(name);
    }

    std::unique_ptr<BootstrapCache> bootstrap;
    std::unique_ptr<LocaleProvider> locale;
};
