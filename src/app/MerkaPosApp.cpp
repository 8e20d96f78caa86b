#include "app/MerkaPosApp.h"

#include "app/AppRoutes.h"
#include "app/FeatureScreenRegistrations.h"

#include "core/config/LocaleProvider.h"
#include "core/config/NavDockProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/DesktopChrome.h"
#include "core/widgets/AppRouter.h"
#include "features/auth/screens/AuthGate.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
// The platform's own colours, read before the root first replaces the application palette.
const QPalette& platformPalette()
{
    static const QPalette palette = QApplication::palette();
    return palette;
}
} // namespace

MerkaPosApp::MerkaPosApp(const AppProviders::Given& objects, QWidget* parent)
    : MerkaPosApp(objects, Options{}, parent)
{
}

MerkaPosApp::MerkaPosApp(const AppProviders::Given& objects, Options options, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("merkaPosApp"));
    setWindowTitle(QString::fromLatin1(title));
    ThemeProvider::setPlatformPalette(platformPalette());

    providers_ = new AppProviders(objects, this);
    FeatureScreenRegistrations::install();
    defineRoutes();

    navigator_ = new AppNavigator;
    navigator_->setObjectName(QStringLiteral("rootNavigator"));
    AppNavigator::setRoot(navigator_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The sync bar sits under every page, and sheets open above it.
    layout->addWidget(new DesktopChrome(navigator_, this, objects.sync));

    applyLook();
    applyLocale();
    if (ThemeProvider* theme = objects.theme)
        connect(theme, &ThemeProvider::changed, this, &MerkaPosApp::applyLook);
    if (NavDockProvider* dock = objects.navDock)
        connect(dock, &NavDockProvider::changed, this, &MerkaPosApp::applyLook);
    if (LocaleProvider* locale = objects.locale)
        connect(locale, &LocaleProvider::changed, this, &MerkaPosApp::applyLocale);

    navigator_->push(new AuthGate(options.gateTimeLimit));
}

MerkaPosApp::~MerkaPosApp()
{
    // The pages go after this body, with the members; a gate going must not call back into the root.
    if (lookHolder_)
        disconnect(lookHolder_, nullptr, this, nullptr);
    if (AppNavigator::root() == navigator_)
        AppNavigator::setRoot(nullptr);
    if (toolkitTexts_)
        QApplication::removeTranslator(toolkitTexts_.get());
}

void MerkaPosApp::defineRoutes()
{
    AppRoutes::define();
}

QStringList MerkaPosApp::supportedLocales(const QString& current)
{
    QStringList locales;
    if (!current.isEmpty())
        locales << current;
    for (const QString& language : AppLocale::offeredLanguages()) {
        if (!locales.contains(language))
            locales << language;
    }
    return locales;
}

bool MerkaPosApp::prefersDark(ThemeMode mode) { return ThemeProvider::prefersDark(mode); }

void MerkaPosApp::applyLook()
{
    const NavDockProvider* dock = providers_->navDock();
    const AppPageTransition transition = dock ? dock->transition() : AppPageTransition::slide;
    // The next page change plays the chosen transition.
    navigator_->setTransition(transition);
    const ThemeProvider* theme = providers_->theme();
    if (!theme || holdLook())
        return;
    theme_ = prefersDark(theme->themeMode()) ? theme->darkTheme(transition) : theme->lightTheme(transition);
    // Setting either polishes every widget again, costly with the home screen open, so a
    // notification that leaves the look as it is (a bootstrap refresh, the dock's other settings) sets nothing.
    const QPalette palette = theme_.palette();
    if (!(QApplication::palette() == palette))
        QApplication::setPalette(palette);
    const QString sheet = theme_.styleSheet();
    if (qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
}

bool MerkaPosApp::holdLook()
{
    // The company's colours arrive with the session, while the sign-in page is still shown. That page draws
    // in a look of its own, but setting the application's palette and style sheet restyles each of its
    // widgets, which holds the window about as long as making the home screen. When the attempt ends in a
    // sign-in, the gate has dropped the page and not yet made the home screen, so the look is set at little
    // cost and the home screen is styled in it from the start; a failed attempt gets the look set on the
    // page it keeps.
    // Such a gate is the navigator's only page.
    auto* gate = qobject_cast<AuthGate*>(navigator_->top());
    if (!gate || !gate->signInPageGoesFirst())
        return false;
    if (gate != lookHolder_) {
        if (lookHolder_)
            disconnect(lookHolder_, nullptr, this, nullptr);
        lookHolder_ = gate;
        connect(gate, &AuthGate::signInEnded, this, &MerkaPosApp::releaseLook);
        // A gate that goes with its attempt still running (the pages replaced) lets the look go too.
        connect(gate, &QObject::destroyed, this, &MerkaPosApp::releaseLook, Qt::QueuedConnection);
    }
    return true;
}

void MerkaPosApp::releaseLook()
{
    if (lookHolder_)
        disconnect(lookHolder_, nullptr, this, nullptr);
    lookHolder_ = nullptr;
    applyLook();
}

void MerkaPosApp::applyLocale()
{
    const LocaleProvider* locale = providers_->locale();
    if (!locale)
        return;
    // The current locale is always the first supported one, so it is the one resolved.
    const QString tag = supportedLocales(locale->locale().tag()).constFirst();
    QLocale::setDefault(QLocale(tag));
    QApplication::setLayoutDirection(locale->layoutDirection());
    setLocale(QLocale(tag));

    // The toolkit's own texts of its standard controls (dialog buttons, context menus), when installed.
    const QString language = locale->languageCode();
    if (language == toolkitLanguage_)
        return;
    toolkitLanguage_ = language;
    if (toolkitTexts_) {
        QApplication::removeTranslator(toolkitTexts_.get());
        toolkitTexts_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (language != QLatin1String("en")
        && translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator.get());
        toolkitTexts_ = std::move(translator);
    }
}
