#pragma once
#include <QCoroTask>
#include <QObject>
#include <QStringList>

// The platform's view of the network: the list of current connection kinds ("wifi", "ethernet", "mobile",
// "bluetooth", "other"), or "none" alone when there is no connection. The sync engine and the session holder
// listen to it; tests drive a double of it by hand.
class Connectivity : public QObject {
    Q_OBJECT
public:
    static inline const QString none = QStringLiteral("none");

    using QObject::QObject;

    // The connection kinds right now.
    virtual QCoro::Task<QStringList> check() = 0;

    // True when any kind is a real connection.
    static bool isConnected(const QStringList& kinds);

Q_SIGNALS:
    // The kinds after a change. Platforms may repeat an event; listeners drop repeats themselves.
    void changed(const QStringList& kinds);
};
