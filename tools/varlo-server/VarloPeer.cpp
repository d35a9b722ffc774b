#include "VarloPeer.h"

#include <QHostAddress>
#include <QTcpSocket>

VarloPeer::VarloPeer(QTcpSocket *socket, int challenge, int loginTimeoutMs, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_reader(maxLoginLength)
    , m_challenge(challenge)
{
    m_socket->setParent(this);
    // What a node sends waits in the network, not in our memory, until we
    // have taken the lines before it.
    m_socket->setReadBufferSize(LineReader::chunkSize);
    connect(m_socket, &QTcpSocket::readyRead, this, &VarloPeer::readLines);
    connect(m_socket, &QTcpSocket::disconnected, this, &VarloPeer::socketGone);

    m_loginTimer.setSingleShot(true);
    connect(&m_loginTimer, &QTimer::timeout, this, [this] { emit loginTimedOut(this); });
    m_loginTimer.start(loginTimeoutMs);
}

void VarloPeer::setName(const QString &name)
{
    m_name = name;
    m_loginTimer.stop();
    m_reader.setMaxLength(LineReader::maxLineLength);
}

QString VarloPeer::peerText() const
{
    return QStringLiteral("%1:%2")
        .arg(m_socket->peerAddress().toString())
        .arg(m_socket->peerPort());
}

void VarloPeer::sendLine(const QByteArray &line)
{
    if (m_closing)
        return;
    m_socket->write(line + '\n');
    if (m_socket->bytesToWrite() <= maxUnsent)
        return;
    // Told later: the sender may be walking the list of peers.
    m_closing = true;
    QMetaObject::invokeMethod(
        this, [this] { emit unsentOverflow(this); }, Qt::QueuedConnection);
}

// Lines the server makes itself carry names and texts as they came.
void VarloPeer::sendText(const QString &line)
{
    sendLine(line.toLatin1());
}

void VarloPeer::close()
{
    m_closing = true;
    m_socket->disconnectFromHost();
}

void VarloPeer::abort()
{
    m_closing = true;
    m_socket->abort();
}

void VarloPeer::readLines()
{
    while (!m_closing && m_socket->bytesAvailable() > 0) {
        m_reader.append(m_socket->readAll());
        QByteArray line;
        // A handler may close us; lines after that are not ours to act on.
        while (!m_closing && m_reader.takeLine(line))
            emit lineReceived(this, line);
        if (m_reader.overflowed()) {
            emit overflow(this);
            return;
        }
    }
}

void VarloPeer::socketGone()
{
    m_closing = true;
    m_loginTimer.stop();
    emit gone(this);
}
