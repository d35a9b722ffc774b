#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class AMsg;
class QTcpServer;
class QTextStream;
class VarloPeer;

// Relays lines between named nodes: key-file login, routing of commands and
// answers by destination, events to the nodes registered for their sender.
class VarloServer : public QObject
{
    Q_OBJECT

public:
    VarloServer(const QString &keyDir, QTextStream &out, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const;

private slots:
    void newPeer();
    void lineReceived(VarloPeer *peer, const QString &line);
    void peerGone(VarloPeer *peer);
    void peerOverflow(VarloPeer *peer);

private:
    void login(VarloPeer *peer, const QString &line);
    void refuse(VarloPeer *peer, const QString &reason);
    void route(VarloPeer *peer, const AMsg &aMsg);
    void systemCommand(VarloPeer *peer, const AMsg &aMsg);
    void passEvent(const AMsg &aMsg);
    void notifyWatchers(const QString &node, const QString &event);
    VarloPeer *findNode(const QString &name) const;
    void print(const QString &text);

    QTcpServer *m_server;
    QString m_keyDir;
    QTextStream &m_out;
    QList<VarloPeer *> m_peers;
};
