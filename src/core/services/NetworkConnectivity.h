#pragma once
#include "core/services/Connectivity.h"

// Connectivity from QNetworkInformation. Without a backend for the platform the network counts as present
// ("other"): a client that cannot tell keeps trying the server rather than staying offline for good. The
// same holds until watch() is called.
class NetworkConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit NetworkConnectivity(QObject* parent = nullptr);

    // Loads the platform's backend and follows its changes from now on (changed() tells when the backend
    // reports another state than "other" at once). Loading tries each backend plugin in turn, tens of
    // milliseconds on the window's thread even where none answers, so start-up does it once its first pages
    // are drawn.
    void watch();

    QCoro::Task<QStringList> check() override;

    // The kinds the backend reports now.
    QStringList kinds() const;

private:
    bool watching_ = false;
};
