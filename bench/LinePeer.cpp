/*
 * Speaks a line protocol over one local TCP socket, driven by the Qt event loop. Received bytes
 * gather in the line reader, and each complete line goes to the current handler, or is dropped
 * when none is set. logIn() borrows that handler for its two-step exchange and waits through
 * waitUntil(), so a handler set earlier is lost.
 */
#include "LinePeer.h"

#include "net/KeyFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>

LinePeer::LinePeer(bool lowDelay)
    : m_lowDelay(lowDelay)
{
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { readLines(); });
}

bool LinePeer::connectTo(quint16 port, int timeoutMs)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (!m_socket.waitForConnected(timeoutMs))
        return false;
    if (m_lowDelay)
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

bool LinePeer::logIn(const QString &name, const QString &keyFile, int timeoutMs)
{
    QStringList keys;
    if (!readKeyFile(keyFile, keys) || keys.isEmpty())
        return false;
    QByteArray challenge;
    QByteArray accepted;
    m_handler = [&](const QByteArray &line) {
        // An empty challenge is stored as "0", because a non-empty value is what marks it as
        // received; the next non-empty line is then the verdict.
        if (challenge.isEmpty())
            challenge = line.isEmpty() ? QByteArray("0") : line;
        else if (accepted.isEmpty())
            accepted = line;
    };
    if (!waitUntil([&] { return !challenge.isEmpty(); }, timeoutMs))
        return false;
    const QString key = keys.at(keyIndex(challenge.trimmed().toInt(), int(keys.size())));
    send((name + QLatin1Char(' ') + key).toUtf8());
    if (!waitUntil([&] { return !accepted.isEmpty(); }, timeoutMs))
        return false;
    m_handler = nullptr;
    return accepted.startsWith("System>" + name.toUtf8() + " Ok:");
}

void LinePeer::send(const QByteArray &line)
{
    m_socket.write(line + '\n');
}

void LinePeer::readLines()
{
    m_reader.append(m_socket.readAll());
    QByteArray line;
    while (m_reader.takeLine(line)) {
        if (m_handler)
            m_handler(line);
    }
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop now and then, so that a timeout is noticed.
    QTimer tick;
    tick.start(50);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Blocks until an event arrives, at the latest the next 50 ms tick, so a timeout may be
        // noticed slightly late.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
