#pragma once
#include "core/services/Connectivity.h"

// Connectivity from QNetworkInformation. Without a backend for the platform the network counts as present
// ("other"): a client that cannot tell keeps trying the server rather than staying offline for good.
class NetworkConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit NetworkConnectivity(QObject* parent = nullptr);

    QCoro::Task<QStringList> check() override;

    // The kinds the backend reports now.
    QStringList kinds() const;
};
