#pragma once

#include "ui/StatusSnapshot.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QString>

class GuardedTcpServer;
class QHttpServerResponder;

// The status page and its read-only JSON API over HTTP: "/", "/api/status",
// "/api/schedule" and "/api/history?last=N". It answers from the last
// snapshot it was given and from the history file, never from a widget.
// GET only (else 405); with a token, a request without it as a Bearer
// authorization or a "token" query item gets 401. The listening socket
// bounds connections and request sizes (GuardedTcpServer).
class StatusServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr int maxHistory = 1000;
    static constexpr int defaultHistory = 50;

    explicit StatusServer(QObject *parent = nullptr);

    // Port 0 picks a free one (see port()); false, with the system's reason
    // in *why, when it cannot listen.
    bool start(const QHostAddress &address, quint16 port, QString *why = nullptr);
    quint16 port() const;
    GuardedTcpServer *tcpServer() const { return m_tcp; }

    // Empty: no token is asked for.
    void setToken(const QByteArray &token) { m_token = token; }
    void setHistoryPath(const QString &path) { m_historyPath = path; }

signals:
    // The schedule was asked for: its lines are worth reading again.
    void linesAsked();

public slots:
    void setSnapshot(const StatusSnapshot &snapshot);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool authorized(const QHttpServerRequest &request) const;
    QByteArray historyJson(const QHttpServerRequest &request) const;

    GuardedTcpServer *m_tcp = nullptr;
    QByteArray m_token;
    QString m_historyPath;
    StatusSnapshot m_snapshot;
    // Built at the first request after a snapshot, once for every client.
    mutable QByteArray m_statusJson;
    mutable QByteArray m_scheduleJson;
    QByteArray m_page;
};
