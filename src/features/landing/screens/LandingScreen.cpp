#include "features/landing/screens/LandingScreen.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/providers/AppProviders.h"
#include "core/widgets/AppNavigator.h"
#include "features/auth/screens/LoginScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LandingScreen::LandingScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("landingScreen"));
    setAutoFillBackground(true);
    AppProviders* providers = AppProviders::current();
    PlatformBrandingProvider* branding = providers ? providers->branding() : nullptr;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addStretch(1);
    auto* name = new QLabel(branding ? branding->name() : QString::fromUtf8(PlatformBrandingProvider::defaultName), this);
    name->setObjectName(QStringLiteral("landingName"));
    name->setProperty("role", QStringLiteral("heading"));
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPixelSize(32);
    font.setBold(true);
    name->setFont(font);
    layout->addWidget(name);
    auto* tagline = new QLabel(branding ? branding->tagline() : QString::fromUtf8(PlatformBrandingProvider::defaultTagline), this);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);
    layout->addWidget(tagline);

    auto* signIn = new QPushButton(QStringLiteral("Sign in"), this);
    signIn->setObjectName(QStringLiteral("landingSignIn"));
    signIn->setMinimumWidth(200);
    connect(signIn, &QPushButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this))
            nav->replace(new LoginScreen);
    });
    layout->addSpacing(12);
    layout->addWidget(signIn, 0, Qt::AlignHCenter);
    layout->addStretch(2);
}
