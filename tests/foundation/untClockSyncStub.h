#pragma once
// A small HTTP service on the loopback for the tests of the time service and the notice page:
// answers every request with the given status, content type and body, or never answers.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

class HttpStub : public QObject {
public:
    HttpStub()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    int status = 200;
    QByteArray contentType = "text/html";
    QByteArray body;
    bool silent = false;     // take the request and never answer
    QByteArray lastRequest;  // head of the last request answered
    int requests = 0;

private:
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                QByteArray& pending = pending_[socket];
                pending += socket->readAll();
                if (!pending.contains("\r\n\r\n") || silent)
                    return;
                lastRequest = pending;
                ++requests;
                socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + contentType +
                              "\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

using testsupport::EnvScope;
