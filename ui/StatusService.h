#pragma once

#include <QObject>
#include <QString>

class Body;
class QHostAddress;
class StatusPublisher;
class StatusServer;

// The status page of a main window as the configuration asks for it:
// STATUS_HTTP_PORT (absent or 0: off), STATUS_HTTP_ADDRESS (default
// 127.0.0.1) and STATUS_HTTP_TOKEN_FILE, whose first non-blank line is the
// token, required unless the address is a loopback one.
class StatusService : public QObject
{
    Q_OBJECT

public:
    // Null when the page is off, or refused (said in red in the window's log).
    static StatusService *start(Body *body);
    // Serves the window's page on address and port (0 picks a free one),
    // asking for the token unless it is empty; null, with the system's
    // reason in *why, when it cannot listen.
    static StatusService *serve(Body *body, const QHostAddress &address, quint16 port,
                                const QByteArray &token, QString *why = nullptr);

    StatusPublisher *publisher() const { return m_publisher; }
    StatusServer *server() const { return m_server; }

private:
    StatusService(Body *body, StatusServer *server);
    // The token of the file; empty, with the reason in *why, when it holds none.
    static QByteArray readToken(const QString &path, QString *why);

    StatusPublisher *m_publisher = nullptr;
    StatusServer *m_server = nullptr;
};
