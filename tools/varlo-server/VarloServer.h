#pragma once

#include "EventSummary.h"

#include "net/MsgId.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class AMsg;
class QTcpServer;
class QTcpSocket;
class QTextStream;
class VarloPeer;

// Relays lines between named nodes: key-file login, routing of commands and
// answers by destination, events to the nodes registered for their sender.
class VarloServer : public QObject
{
    Q_OBJECT

public:
    VarloServer(const QString &keyDir, QTextStream &out, QObject *parent = nullptr);

    // A peer that has not logged in by then is closed.
    void setLoginTimeout(int ms) { m_loginTimeoutMs = ms; }
    // Nodes logged in at once; while they are all in, connections are
    // refused at once.
    void setMaxPeers(int n) { m_maxPeers = n; }
    // Connections waiting for their login at once: when another comes, the
    // oldest of them is closed.
    void setMaxWaiting(int n) { m_maxWaiting = n; }
    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const;

private slots:
    void newPeer();
    void takePeer();
    void acceptFailed();
    void retryAccepting();
    void lineReceived(VarloPeer *peer, const QByteArray &line);
    void peerGone(VarloPeer *peer);
    void peerOverflow(VarloPeer *peer);
    void peerUnsentOverflow(VarloPeer *peer);
    void peerLoginTimedOut(VarloPeer *peer);

private:
    void addPeer(QTcpSocket *socket);
    void refuseSocket(QTcpSocket *socket);
    void closeOldestWaiting();
    int loggedInCount() const;
    void stopAccepting(const QString &why);
    void login(VarloPeer *peer, const QString &line);
    QString loginRefusal(const QString &name, const QString &key, int challenge) const;
    void refuse(VarloPeer *peer, const QString &reason);
    void route(VarloPeer *peer, const QByteArray &raw, const QString &line);
    void systemCommand(VarloPeer *peer, const QString &line);
    void passEvent(const AMsg &head, const QString &text);
    void notifyWatchers(const QString &node, MsgId event);
    VarloPeer *findNode(const QString &name) const;
    static QString who(const VarloPeer *peer);
    void print(const QString &text);

    QTcpServer *m_server;
    QString m_keyDir;
    QTextStream &m_out;
    EventSummary m_events;
    QList<VarloPeer *> m_peers;
    int m_loginTimeoutMs = 10000;
    int m_maxPeers = 256;
    int m_maxWaiting = 32;
    QTimer m_acceptTurn;
    QTimer m_acceptRetry;
    bool m_acceptStopped = false;
};
