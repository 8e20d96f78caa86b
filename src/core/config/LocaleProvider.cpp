/*
 * Carries a language choice through the program. load and setLocale both set the locale, then end
 * in applyTranslations, which activates the stored texts, notifies, refetches the bootstrap and
 * notifies again. Listeners can thus repaint at once and pick up newer texts later.
 */
#include "core/config/LocaleProvider.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/services/DynamicStringService.h"
#include "core/storage/AppPreferences.h"
#include "l10n/AppLocalizations.h"

#include <QDebug>
#include <QPointer>

#include <exception>

LocaleProvider::LocaleProvider(AppPreferences& preferences, ApiClient& api, QObject* parent)
    : LocaleProvider(preferences, api, BootstrapCache::instance(), parent)
{
}

LocaleProvider::LocaleProvider(AppPreferences& preferences, ApiClient& api, BootstrapCache& bootstrap, QObject* parent)
    : QObject(parent), preferences_(preferences), api_(api), bootstrap_(bootstrap)
{
}

bool LocaleProvider::isRightToLeft() const
{
    const QString& language = locale_.language();
    return language == u"ar" || language == u"ur";
}

void LocaleProvider::takeLocale(const AppLocale& locale)
{
    // The locale and the current AppLocalizations change together, before any notification, so
    // listeners never see one without the other.
    locale_ = locale;
    AppLocalizations::setCurrent(AppLocalizations::forLanguage(locale_.language()));
}

QCoro::Task<void> LocaleProvider::load()
{
    // The object may be destroyed while a coroutine waits, so members are touched after co_await
    // only once this guard is checked.
    QPointer<LocaleProvider> self(this);
    const QString saved = co_await preferences_.readLocale();
    if (!self)
        co_return;
    if (const std::optional<AppLocale> parsed = parseLocale(saved))
        takeLocale(*parsed);
    else
        takeLocale(locale_);
    co_await bootstrap_.loadFromDisk();
    if (!self)
        co_return;
    co_await applyTranslations(locale_.language());
}

QCoro::Task<void> LocaleProvider::setLocale(AppLocale locale)
{
    QPointer<LocaleProvider> self(this);
    // Reading the tag back through parseLocale rejects an invalid locale before anything is
    // changed or saved.
    const std::optional<AppLocale> parsed = parseLocale(locale.languageRegionTag());
    if (!parsed)
        co_return;
    takeLocale(*parsed);
    Q_EMIT changed();
    co_await preferences_.saveLocale(locale_.language());
    if (!self)
        co_return;
    co_await applyTranslations(locale_.language());
}

QCoro::Task<void> LocaleProvider::refreshFromServer()
{
    QPointer<LocaleProvider> self(this);
    // The tenant configuration is a signed-in session's: before one, the server can only refuse.
    if (!api_.companyId)
        co_return;
    co_await bootstrap_.refresh(locale_.language(), api_);
    if (self)
        Q_EMIT changed();
}

// The language is taken by value, so it stays the same across the wait even if locale_ changes.
QCoro::Task<void> LocaleProvider::applyTranslations(QString language)
{
    QPointer<LocaleProvider> self(this);
    DynamicStringService::instance().activate(language);
    Q_EMIT changed();
    if (!api_.companyId)
        co_return; // nothing to ask before a session: the texts come with the sign-in's hydration
    try {
        co_await bootstrap_.refresh(language, api_);
    } catch (const std::exception& e) {
        // A failed refresh is only logged; the language is already active, and the closing
        // notification still goes out.
        qDebug().noquote() << QStringLiteral("LocaleProvider._applyTranslations refresh failed: ") + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("LocaleProvider._applyTranslations refresh failed: unknown error");
    }
    if (self)
        Q_EMIT changed();
}
