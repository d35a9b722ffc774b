#pragma once

#include <QList>
#include <QTcpServer>

class QTcpSocket;

// A listening socket for an HTTP server that must stay up for long without
// being worn down by its clients: at most maxConnections are open (the one
// that has been quiet longest is closed for a new one, so that a newcomer is
// always served), a connection quiet for the idle timeout is closed, and a
// request whose head or body passes its bound is answered 431 or 413 and
// its connection closed, before the HTTP parser buffers any of it.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit GuardedTcpServer(QObject *parent = nullptr);

    void setMaxConnections(int n) { m_maxConnections = n; }
    void setIdleTimeout(int ms) { m_idleMs = ms; }
    int connectionCount() const { return int(m_open.size()); }

protected:
    void incomingConnection(qintptr handle) override;

private:
    void watch(QTcpSocket *socket);
    void touched(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, int verdict);

    int m_maxConnections = 64;
    int m_idleMs = 30000;
    QList<QTcpSocket *> m_open; // quiet longest first
};
