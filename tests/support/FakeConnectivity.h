#pragma once
#include "core/services/Connectivity.h"

// Connectivity driven by hand: set() changes the kinds and sends the change as the platform would.
class FakeConnectivity : public Connectivity {
public:
    QStringList kinds{QStringLiteral("wifi")};

    // A copy: GCC 12 moves from a data member named in co_return.
    QCoro::Task<QStringList> check() override { co_return QStringList(kinds); }

    void set(const QStringList& next)
    {
        kinds = next;
        Q_EMIT changed(kinds);
    }
    void goOffline() { set({none}); }
    void goOnline() { set({QStringLiteral("wifi")}); }
};
