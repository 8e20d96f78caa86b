#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

// A network receipt printer on 127.0.0.1: it accepts connections on a free port and keeps the bytes of each
// connection once the sender has closed it.
class PrinterSink : public QTcpServer {
    Q_OBJECT
public:
    PrinterSink()
    {
        listen(QHostAddress::LocalHost, 0);
        QObject::connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                auto* buffer = new QByteArray;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] { buffer->append(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    tickets.push_back(*buffer);
                    delete buffer;
                    socket->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return serverPort(); }

    int connections = 0;
    // The bytes of each closed connection, in the order they closed.
    std::vector<QByteArray> tickets;
};
