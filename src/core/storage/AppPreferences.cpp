#include "core/storage/AppPreferences.h"

#include "BuildSettings.h"
#include "core/json/Json.h"
#include "core/utils/ServerAddress.h"

#include <QDebug>
#include <QStringList>

#include <utility>

namespace {

void logPreferencesError(const char* method, const QString& error)
{
    qDebug().noquote() << QStringLiteral("AppPreferences.%1 error: %2").arg(QLatin1String(method), error);
}

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError: return QStringLiteral("the preferences store could not be accessed");
    case QSettings::FormatError: return QStringLiteral("the preferences store is malformed");
    default: return QStringLiteral("unknown error");
    }
}

} // namespace

AppPreferences::AppPreferences() : settings_(std::make_unique<QSettings>()) {}

AppPreferences::AppPreferences(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QString AppPreferences::platformServerAddress()
{
    return normalizeServerAddress(QString::fromUtf8(build::platformUrl));
}

std::optional<QString> AppPreferences::readText(const QString& key, const char* method)
{
    if (failing_) {
        logPreferencesError(method, QStringLiteral("the preferences store could not be accessed"));
        return std::nullopt;
    }
    const QVariant v = settings_->value(key);
    if (settings_->status() != QSettings::NoError) {
        logPreferencesError(method, statusText(settings_->status()));
        return std::nullopt;
    }
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

bool AppPreferences::writeText(const QString& key, const QString& value, const char* method)
{
    if (failing_) {
        logPreferencesError(method, QStringLiteral("the preferences store could not be accessed"));
        return false;
    }
    settings_->setValue(key, value);
    if (writingTogether_ > 0) {
        unsyncedBy_ = method;
        return true;
    }
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        logPreferencesError(method, statusText(settings_->status()));
        return false;
    }
    return true;
}

AppPreferences::WritesTogether::WritesTogether(AppPreferences& preferences) : preferences_(preferences)
{
    ++preferences_.writingTogether_;
}

AppPreferences::WritesTogether::~WritesTogether()
{
    if (--preferences_.writingTogether_ > 0 || !preferences_.unsyncedBy_)
        return;
    const char* method = std::exchange(preferences_.unsyncedBy_, nullptr);
    preferences_.settings_->sync();
    if (preferences_.settings_->status() != QSettings::NoError)
        logPreferencesError(method, statusText(preferences_.settings_->status()));
}

bool AppPreferences::remove(const QString& key, const char* method)
{
    if (failing_) {
        logPreferencesError(method, QStringLiteral("the preferences store could not be accessed"));
        return false;
    }
    settings_->remove(key);
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        logPreferencesError(method, statusText(settings_->status()));
        return false;
    }
    return true;
}

bool AppPreferences::contains(const QString& key)
{
    return !failing_ && settings_->contains(key);
}

std::optional<QString> AppPreferences::readName(const char* key, const char* method)
{
    return readText(QString::fromLatin1(key), method);
}

void AppPreferences::saveName(const char* key, const QString& value, const char* method)
{
    writeText(QString::fromLatin1(key), value, method);
}

QCoro::Task<QString> AppPreferences::readBaseUrl()
{
    const auto stored = readName(baseUrlKey, "readBaseUrl");
    if (!stored)
        co_return platformServerAddress();
    co_return tidyServerAddress(*stored);
}

QCoro::Task<void> AppPreferences::saveBaseUrl(QString address)
{
    saveName(baseUrlKey, normalizeServerAddress(address), "saveBaseUrl");
    co_return;
}

QCoro::Task<QString> AppPreferences::readLocale()
{
    co_return readName(localeKey, "readLocale").value_or(QStringLiteral("en"));
}

QCoro::Task<void> AppPreferences::saveLocale(QString code)
{
    saveName(localeKey, code, "saveLocale");
    co_return;
}

QCoro::Task<std::optional<QString>> AppPreferences::readNavDockPosition()
{
    co_return readName(navDockPositionKey, "readNavDockPosition");
}

QCoro::Task<void> AppPreferences::saveNavDockPosition(QString name)
{
    saveName(navDockPositionKey, name, "saveNavDockPosition");
    co_return;
}

QCoro::Task<std::optional<QString>> AppPreferences::readPageTransition()
{
    co_return readName(pageTransitionKey, "readPageTransition");
}

QCoro::Task<void> AppPreferences::savePageTransition(QString name)
{
    saveName(pageTransitionKey, name, "savePageTransition");
    co_return;
}

QCoro::Task<std::optional<QString>> AppPreferences::readDashboardLayout()
{
    co_return readName(dashboardLayoutKey, "readDashboardLayout");
}

QCoro::Task<void> AppPreferences::saveDashboardLayout(QString name)
{
    saveName(dashboardLayoutKey, name, "saveDashboardLayout");
    co_return;
}

QCoro::Task<std::optional<QRectF>> AppPreferences::readWindowBounds()
{
    const auto text = readName(windowBoundsKey, "readWindowBounds");
    if (!text)
        co_return std::nullopt;
    const QStringList parts = text->split(u',');
    if (parts.size() != 4)
        co_return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            co_return std::nullopt;
    }
    if (v[2] < 400 || v[3] < 300)
        co_return std::nullopt;
    co_return QRectF(v[0], v[1], v[2], v[3]);
}

QCoro::Task<void> AppPreferences::saveWindowBounds(QRectF bounds)
{
    // Each figure with its decimal part, as the stored format has it ("100.0").
    auto number = [](double d) { return QString::fromStdString(json::formatDouble(d)); };
    const QString text = QStringList{number(bounds.left()), number(bounds.top()), number(bounds.width()),
                                     number(bounds.height())}
                             .join(u',');
    saveName(windowBoundsKey, text, "saveWindowBounds");
    co_return;
}
