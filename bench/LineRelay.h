#pragma once

#include "net/LineReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

// The least a line relay does: the first line of a connection names it, and
// every later line "from>to ..." goes to the connection named by the node of
// "to". Its sockets send small lines at once.
class LineRelay
{
public:
    LineRelay();
    bool listen();
    quint16 port() const { return m_server.serverPort(); }

private:
    struct Peer
    {
        QTcpSocket *socket = nullptr;
        LineReader reader;
        QByteArray name;
    };

    void accept();
    void readLines(Peer *peer);
    void relay(const QByteArray &line);

    QTcpServer m_server;
    QList<std::shared_ptr<Peer>> m_peers;
    QHash<QByteArray, QTcpSocket *> m_byName;
};
