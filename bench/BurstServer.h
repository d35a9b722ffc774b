#pragma once

#include "net/LineReader.h"

#include <QByteArray>
#include <QTcpServer>

class QTcpSocket;

// Stands in for the message server before a client: sends a challenge, takes
// any key, accepts, then sends a burst of event lines of about the given size
// and an end line.
class BurstServer
{
public:
    static constexpr const char *endWord = "EvBurstEnd";

    BurstServer(const QByteArray &node, qint64 bytes);
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // The lines of the burst, the end line included.
    qint64 lineCount() const;

private:
    void accept();
    void readLines();
    QByteArray burst() const;

    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    LineReader m_reader;
    QByteArray m_node;
    qint64 m_bytes;
};
