#include "VarloPeer.h"

#include <QHostAddress>
#include <QTcpSocket>

VarloPeer::VarloPeer(QTcpSocket *socket, int challenge, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_challenge(challenge)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &VarloPeer::readLines);
    connect(m_socket, &QTcpSocket::disconnected, this, &VarloPeer::socketGone);
}

QString VarloPeer::peerText() const
{
    return QStringLiteral("%1:%2")
        .arg(m_socket->peerAddress().toString())
        .arg(m_socket->peerPort());
}

void VarloPeer::sendLine(const QString &line)
{
    if (!m_closing)
        m_socket->write(line.toUtf8() + '\n');
}

void VarloPeer::close()
{
    m_closing = true;
    m_socket->disconnectFromHost();
}

void VarloPeer::readLines()
{
    m_buffer += m_socket->readAll();
    qsizetype start = 0;
    for (;;) {
        // A handler may close us; lines after that are not ours to act on.
        if (m_closing)
            return;
        const qsizetype lf = m_buffer.indexOf('\n', start);
        if (lf < 0)
            break;
        const QString line = QString::fromUtf8(m_buffer.constData() + start, lf - start);
        start = lf + 1;
        emit lineReceived(this, line);
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > maxLineLength) {
        m_buffer.clear();
        emit overflow(this);
    }
}

void VarloPeer::socketGone()
{
    m_closing = true;
    emit gone(this);
}
