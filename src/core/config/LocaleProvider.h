#pragma once
// The interface language the user chose. Kept in the preferences; every change makes AppLocalizations
// speak the new language, activates the server texts of that language and refetches the tenant bootstrap
// in it. The application root reads locale() and layoutDirection() whenever changed() is emitted.

#include "l10n/AppLocale.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;
class AppPreferences;
class BootstrapCache;

class LocaleProvider : public QObject {
    Q_OBJECT
public:
    // The cache defaults to the one of the run; tests pass their own.
    LocaleProvider(AppPreferences& preferences, ApiClient& api, QObject* parent = nullptr);
    LocaleProvider(AppPreferences& preferences, ApiClient& api, BootstrapCache& bootstrap, QObject* parent = nullptr);

    // "en" until load() or setLocale() takes another.
    const AppLocale& locale() const { return locale_; }
    const QString& languageCode() const { return locale_.language(); }
    // Arabic and Urdu are written right to left.
    bool isRightToLeft() const;
    Qt::LayoutDirection layoutDirection() const { return isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight; }

    // Takes the saved locale when it reads as one, waits for the stored bootstrap parts, then applies the
    // language. Never fails.
    QCoro::Task<void> load();
    // The locale's language and region; an invalid one changes nothing. Saves the language code, then applies
    // it. Never fails.
    QCoro::Task<void> setLocale(AppLocale locale);
    // Refetches the tenant configuration in the current language and notifies when that completes. A failure
    // the cache did not absorb reaches the caller, and nothing is notified.
    QCoro::Task<void> refreshFromServer();

    // "pt_BR" -> pt-BR, "zh-hant" -> zh-Hant; none for an empty text or a language that is not 2-3 letters.
    static std::optional<AppLocale> parseLocale(const QString& text) { return AppLocale::parse(text); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> applyTranslations(QString language);
    void takeLocale(const AppLocale& locale);

    AppPreferences& preferences_;
    ApiClient& api_;
    BootstrapCache& bootstrap_;
    AppLocale locale_;
};
