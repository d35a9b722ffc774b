/*
 * Plays the server side of a login and then floods the client with event lines. A connection is
 * answered with a challenge, and the line that comes back sets off the acceptance and the burst in
 * one write. The work is driven by socket signals, so an event loop has to run. One client is
 * served at a time.
 */
#include "BurstServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

QByteArray burstLine(const QByteArray &node, qint64 i)
{
    return "Kivrel>" + node + " _EvBurst " + QByteArray::number(i)
        + " 8984.36 4665 0.300107 Cu K quick scan block 1 of 1\n";
}

} // namespace

BurstServer::BurstServer(const QByteArray &node, qint64 bytes)
    : m_node(node)
    , m_bytes(bytes)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
}

bool BurstServer::listen()
{
    // Port 0 lets the system choose a free one; port() tells which.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

qint64 BurstServer::lineCount() const
{
    return m_bytes / burstLine(m_node, 0).size() + 1;
}

void BurstServer::accept()
{
    QTcpSocket *socket = m_server.nextPendingConnection();
    // A second client is turned away while one is connected.
    if (!socket || m_socket) {
        delete socket;
        return;
    }
    m_socket = socket;
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(m_socket, &QTcpSocket::readyRead, [this] { readLines(); });
    QObject::connect(m_socket, &QTcpSocket::disconnected, [this] {
        m_socket->deleteLater();
        m_socket = nullptr;
        // Half a line left by this client must not become the start of the next one's key.
        m_reader.clear();
    });
    m_socket->write("7\n");
}

// The first line is the key; whatever it is, the burst follows.
void BurstServer::readLines()
{
    m_reader.append(m_socket->readAll());
    QByteArray line;
    if (m_reader.takeLine(line))
        m_socket->write("System>" + m_node + " Ok: burst\n" + burst());
}

QByteArray BurstServer::burst() const
{
    QByteArray data;
    const qint64 lines = lineCount() - 1;
    data.reserve(m_bytes + 256);
    for (qint64 i = 0; i < lines; i++)
        data += burstLine(m_node, i);
    data += "Kivrel>" + m_node + " _" + endWord + '\n';
    return data;
}
