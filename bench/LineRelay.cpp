/*
 * Relays lines between local connections by name. Each connection gets a Peer with its own line
 * reader, and the name table leads from a line's target to the socket it is written to.
 */
#include "LineRelay.h"

#include <QHostAddress>
#include <QTcpSocket>

LineRelay::LineRelay()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
}

bool LineRelay::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void LineRelay::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto peer = std::make_shared<Peer>();
        peer->socket = socket;
        m_peers.append(peer);
        QObject::connect(socket, &QTcpSocket::readyRead, [this, p = peer.get()] { readLines(p); });
    }
}

void LineRelay::readLines(Peer *peer)
{
    peer->reader.append(peer->socket->readAll());
    QByteArray line;
    while (peer->reader.takeLine(line)) {
        // A blank line leaves the name empty, so the following line is taken as the name instead.
        if (peer->name.isEmpty()) {
            peer->name = line.trimmed();
            m_byName.insert(peer->name, peer->socket);
        } else {
            relay(line);
        }
    }
}

void LineRelay::relay(const QByteArray &line)
{
    const qsizetype arrow = line.indexOf('>');
    qsizetype end = line.indexOf(' ', arrow + 1);
    if (arrow < 0 || end < 0)
        return;
    // A dot counts only inside the target: "a>b.c x 1.5" goes to "b", and the dot in 1.5 is
    // ignored.
    const qsizetype dot = line.indexOf('.', arrow + 1);
    if (dot >= 0 && dot < end)
        end = dot;
    if (QTcpSocket *to = m_byName.value(line.mid(arrow + 1, end - arrow - 1)))
        to->write(line + '\n');
}
