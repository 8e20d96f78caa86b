#pragma once
// The root of the window. It holds the provider layer (the shared objects start-up built, the process-wide
// instances, and the holders created on first use, which go with the root) and builds the shell: the root
// navigator with the session gate as its first page, framed by the desktop chrome. It applies the theme,
// the language and the layout direction to the whole application, and again whenever the theme, language or
// navigation-dock holder notifies. A look that changes while a sign-in attempt runs is set when the attempt
// ends (see holdLook).

#include "core/config/AppTheme.h"
#include "core/config/ThemeMode.h"
#include "core/providers/AppProviders.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>

class AppNavigator;
class AuthGate;
class QTranslator;

class MerkaPosApp : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Merka-POS";

    struct Options {
        // How long the session gate shows its splash at most.
        std::chrono::milliseconds gateTimeLimit{15000};
    };

    // `objects`: what start-up built; the root keeps them for the whole run and never releases them.
    explicit MerkaPosApp(const AppProviders::Given& objects, QWidget* parent = nullptr);
    MerkaPosApp(const AppProviders::Given& objects, Options options, QWidget* parent = nullptr);
    ~MerkaPosApp() override;

    AppProviders& providers() const { return *providers_; }
    AppNavigator* navigator() const { return navigator_; }
    // The theme applied last (light or dark by the theme mode).
    const AppTheme& appliedTheme() const { return theme_; }

    // The locales the shell offers: the current one first, then the built-in list without repeats.
    static QStringList supportedLocales(const QString& current);
    // Dark when the theme mode asks for it, or for the system mode when the platform's own colours are dark.
    static bool prefersDark(ThemeMode mode);

private:
    void applyLook();
    // Whether a sign-in attempt holds the look back; the look is applied again when it ends.
    bool holdLook();
    void releaseLook();
    void applyLocale();
    static void defineRoutes();

    AppProviders* providers_ = nullptr;
    AppNavigator* navigator_ = nullptr;
    AppTheme theme_;
    // The gate whose sign-in attempt holds the look back, while one does.
    QPointer<AuthGate> lookHolder_;
    std::unique_ptr<QTranslator> toolkitTexts_;
    QString toolkitLanguage_;
};
