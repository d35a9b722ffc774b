#pragma once

#include "net/LineReader.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QTcpSocket;

// One connection to the server: splits the stream into lines and keeps the
// node's login and its event registrations. Lines travel as bytes, so that
// what a node sends is relayed as it came.
class VarloPeer : public QObject
{
    Q_OBJECT

public:
    // A login line is a node name and a key: anything longer is not one.
    static constexpr qsizetype maxLoginLength = 4096;
    // Output a node leaves unread beyond this ends its connection.
    static constexpr qint64 maxUnsent = 4 * 1024 * 1024;

    VarloPeer(QTcpSocket *socket, int challenge, int loginTimeoutMs, QObject *parent = nullptr);

    int challenge() const { return m_challenge; }
    bool loggedIn() const { return !m_name.isEmpty(); }
    // Closed by the server or by the other end, and soon gone.
    bool closing() const { return m_closing; }
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    QSet<QString> &registrations() { return m_registrations; }
    QString peerText() const;
    qsizetype maxLineLength() const { return m_reader.maxLength(); }

    void sendLine(const QByteArray &line);
    void sendText(const QString &line);
    // Lets what was written leave first.
    void close();
    // Drops the connection with whatever is still unsent.
    void abort();

signals:
    void lineReceived(VarloPeer *peer, const QByteArray &line);
    void gone(VarloPeer *peer);
    void overflow(VarloPeer *peer);
    void unsentOverflow(VarloPeer *peer);
    void loginTimedOut(VarloPeer *peer);

private slots:
    void readLines();
    void socketGone();

private:
    QTcpSocket *m_socket;
    LineReader m_reader;
    QTimer m_loginTimer;
    int m_challenge;
    QString m_name;
    QSet<QString> m_registrations;
    bool m_closing = false;
};
