/*
 * Turns Qt's process-wide QNetworkInformation into a one-element list of kind names. watch() opens
 * the way to the backend and connects its change signals; check() and both signal handlers answer
 * through kinds(), so a polled and a signalled state are derived alike.
 */
#include "core/services/NetworkConnectivity.h"

#include <QNetworkInformation>

NetworkConnectivity::NetworkConnectivity(QObject* parent) : Connectivity(parent) {}

void NetworkConnectivity::watch()
{
    if (watching_)
        return;
    // Must be set before kinds() runs below: while it is false, kinds() answers "other" and the
    // first changed() would not be emitted.
    watching_ = true;
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    if (QNetworkInformation* info = QNetworkInformation::instance()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { Q_EMIT changed(kinds()); });
        connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { Q_EMIT changed(kinds()); });
        if (const QStringList now = kinds(); now != QStringList{QStringLiteral("other")})
            Q_EMIT changed(now);
    }
}

QCoro::Task<QStringList> NetworkConnectivity::check() { co_return kinds(); }

QStringList NetworkConnectivity::kinds() const
{
    const QNetworkInformation* info = watching_ ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return {QStringLiteral("other")};
    // Tested before the medium, so a disconnected adapter is not reported by its type; other
    // reachability values fall through to the medium.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {none};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {QStringLiteral("ethernet")};
    case QNetworkInformation::TransportMedium::WiFi: return {QStringLiteral("wifi")};
    case QNetworkInformation::TransportMedium::Cellular: return {QStringLiteral("mobile")};
    case QNetworkInformation::TransportMedium::Bluetooth: return {QStringLiteral("bluetooth")};
    default: return {QStringLiteral("other")};
    }
}
