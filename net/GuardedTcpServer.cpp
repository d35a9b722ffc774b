/*
 * Accepts connections and keeps watch over each one until it closes. A new socket first makes room
 * for itself in m_open, is then given its request bounds and idle timer, and only after that is
 * queued for the HTTP server. Each read restarts the timer, moves the socket to the end of m_open
 * and is measured against the bounds.
 */
#include "net/GuardedTcpServer.h"

#include "net/NetLog.h"
#include "net/RequestBounds.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

GuardedTcpServer::GuardedTcpServer(QObject *parent)
    : QTcpServer(parent)
{
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // The empty test ends the loop for a limit of zero or less, where the size test alone would
    // hold for ever.
    while (!m_open.isEmpty() && m_open.size() >= m_maxConnections) {
        // Taken off the list before abort(), whose disconnected signal runs forget() again; that
        // call then finds nothing to remove.
        QTcpSocket *quiet = m_open.takeFirst();
        qCDebug(lcNet) << "status server: closing the connection quiet longest";
        quiet->abort();
    }
    // Watched before the HTTP server connects to it: the bounds see each
    // read first and can keep it from the parser.
    watch(socket);
    addPendingConnection(socket);
}

void GuardedTcpServer::watch(QTcpSocket *socket)
{
    m_open.append(socket);
    auto bounds = std::make_shared<RequestBounds>();
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_idleMs);
    connect(idle, &QTimer::timeout, socket, [this, socket] {
        forget(socket);
        socket->abort();
    });
    idle->start();
    connect(socket, &QIODevice::readyRead, this, [this, socket, bounds, idle] {
        idle->start();
        touched(socket);
        // The HTTP server reads everything at each read: what is buffered
        // now is what came since the last one.
        const RequestBounds::Verdict verdict = bounds->feed(socket->peek(socket->bytesAvailable()));
        if (verdict != RequestBounds::Within)
            refuse(socket, verdict);
    });
    // A slow download counts as activity too, but it only restarts the timer and does not change
    // the order in m_open.
    connect(socket, &QIODevice::bytesWritten, idle, [idle] { idle->start(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        forget(socket);
        socket->deleteLater();
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
}

void GuardedTcpServer::touched(QTcpSocket *socket)
{
    if (m_open.removeOne(socket))
        m_open.append(socket);
}

void GuardedTcpServer::forget(QTcpSocket *socket)
{
    m_open.removeOne(socket);
}

void GuardedTcpServer::refuse(QTcpSocket *socket, int verdict)
{
    // Nobody else reads this connection any more.
    disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    socket->readAll();
    const QByteArray status = verdict == RequestBounds::HeadTooLarge
        ? QByteArrayLiteral("431 Request Header Fields Too Large")
        : QByteArrayLiteral("413 Content Too Large");
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // The connection stops counting towards the limit at once. Its idle timer keeps running and
    // aborts it if the client never takes the answer.
    forget(socket);
    socket->disconnectFromHost();
}
