#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class QTcpSocket;

// One connection to the server: splits the stream into lines and keeps the
// node's login and its event registrations.
class VarloPeer : public QObject
{
    Q_OBJECT

public:
    // A line longer than this without its LF ends the connection.
    static constexpr qsizetype maxLineLength = 1024 * 1024;

    VarloPeer(QTcpSocket *socket, int challenge, QObject *parent = nullptr);

    int challenge() const { return m_challenge; }
    bool loggedIn() const { return !m_name.isEmpty(); }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QSet<QString> &registrations() { return m_registrations; }
    QString peerText() const;

    void sendLine(const QString &line);
    void close();

signals:
    void lineReceived(VarloPeer *peer, const QString &line);
    void gone(VarloPeer *peer);
    void overflow(VarloPeer *peer);

private slots:
    void readLines();
    void socketGone();

private:
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    int m_challenge;
    QString m_name;
    QSet<QString> m_registrations;
    bool m_closing = false;
};
