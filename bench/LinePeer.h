#pragma once

#include "net/LineReader.h"

#include <QByteArray>
#include <QTcpSocket>

#include <functional>

// A bare peer of a line relay: a socket that sends lines and hands every line
// it receives to a handler.
class LinePeer
{
public:
    using Handler = std::function<void(const QByteArray &line)>;

    explicit LinePeer(bool lowDelay);

    bool connectTo(quint16 port, int timeoutMs = 5000);
    // The message server's login: the challenge chooses a key of keyFile.
    bool logIn(const QString &name, const QString &keyFile, int timeoutMs = 5000);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void send(const QByteArray &line);
    QTcpSocket &socket() { return m_socket; }

private:
    void readLines();

    QTcpSocket m_socket;
    LineReader m_reader;
    Handler m_handler;
    bool m_lowDelay;
};

// Runs the event loop until done() holds; false when timeoutMs passed first.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);
