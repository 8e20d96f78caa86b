#include "core/services/NetworkConnectivity.h"

#include <QNetworkInformation>

NetworkConnectivity::NetworkConnectivity(QObject* parent) : Connectivity(parent)
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    if (QNetworkInformation* info = QNetworkInformation::instance()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { Q_EMIT changed(kinds()); });
        connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { Q_EMIT changed(kinds()); });
    }
}

QCoro::Task<QStringList> NetworkConnectivity::check() { co_return kinds(); }

QStringList NetworkConnectivity::kinds() const
{
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return {QStringLiteral("other")};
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
