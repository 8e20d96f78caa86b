/*
 * Looks up server-defined texts for the active language and fills in their values. activate() and
 * applyFetched() feed TranslationsCache under normalised codes, and translate() reads from it at
 * each call, so listeners to changed() get new texts by translating again.
 */
#include "core/services/DynamicStringService.h"

#include "core/services/TranslationsCache.h"
#include "l10n/AppLocale.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LandingTranslations.h"

DynamicStringService::DynamicStringService(QObject* parent) : QObject(parent) {}

DynamicStringService& DynamicStringService::instance()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static DynamicStringService* service = new DynamicStringService();
    return *service;
}

QString DynamicStringService::normalize(const QString& language)
{
    return AppLocale::normalizeLanguage(language);
}

void DynamicStringService::activate(const QString& language)
{
    activeLanguage_ = normalize(language);
    // Loaded before the signal, so that listeners already find the stored strings.
    TranslationsCache::instance().loadFromDisk(activeLanguage_);
    Q_EMIT changed();
}

void DynamicStringService::applyFetched(const QString& language, const json::Object& strings,
                                        const std::optional<QString>& version)
{
    const QString code = normalize(language);
    TranslationsCache::instance().applyFetched(code, strings, version);
    if (code == activeLanguage_)
        Q_EMIT changed();
}

QString DynamicStringService::translate(const QString& key, const Values& values) const
{
    QString text = TranslationsCache::instance().forLocale(activeLanguage_).value(key);
    // A blank server string counts as missing and falls through to the built-in texts.
    if (text.trimmed().isEmpty()) {
        text = LandingTranslations::tr(key, activeLanguage_);
        if (text.trimmed().isEmpty() || text == key)
            text = AppLocalizations::lastResort(activeLanguage_, key).value_or(key);
    }

    // Values apply one after another to the same text, so a placeholder inside an inserted value
    // is replaced too if its name comes later in the list.
    for (const auto& [name, value] : values) {
        QString replacement;
        if (value.isValid() && !value.isNull()) {
            replacement = value.typeId() == QMetaType::Double
                ? QString::fromStdString(json::formatDouble(value.toDouble()))
                : value.toString();
        }
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), replacement);
        text.replace(QLatin1Char(':') + name, replacement);
    }
    return text;
}

QString DynamicStringService::t(const QString& key)
{
    return instance().translate(key);
}
