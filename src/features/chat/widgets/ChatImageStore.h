#pragma once
// The pictures of the message list, by the address a message gives: each is fetched once through the
// shared picture loader (https only, no API token), and the list is told when one arrives or fails.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

class ChatImageStore : public QObject {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };

    // `baseUrl`: the server address, for addresses given as paths.
    explicit ChatImageStore(QString baseUrl, QObject* parent = nullptr);

    // The picture's state; the first ask starts its load.
    State state(const QString& address);
    // The picture, once loaded.
    QImage image(const QString& address) const { return images_.value(address); }

Q_SIGNALS:
    void settled(const QString& address);

private:
    QString baseUrl_;
    QHash<QString, State> states_;
    QHash<QString, QImage> images_;
};
