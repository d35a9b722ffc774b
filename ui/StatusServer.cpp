/*
 * Answers requests for the page and its JSON API. handleRequest() tests the token, then the
 * method, then the path, and replies from three sources: the page made in the constructor, JSON
 * made from the last snapshot, and the history file read at the request. setSnapshot() swaps the
 * snapshot and empties the two JSON caches, which are filled again by the next request for them.
 */
#include "ui/StatusServer.h"

#include "app/TextUtils.h"
#include "net/GuardedTcpServer.h"
#include "ui/StatusJson.h"
#include "ui/StatusPage.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrlQuery>

namespace {

using Status = QHttpServerResponder::StatusCode;

const QByteArray jsonType = QByteArrayLiteral("application/json");

// The policy allows inline style and script because the page has no other kind, and requests to
// its own server because poll() makes them. A script or image from another address would be
// blocked.
void reply(QHttpServerResponder &responder, const QByteArray &body, const QByteArray &type,
           Status status)
{
    // The page loads nothing from elsewhere, and the address it was loaded
    // with (which may hold the token) goes nowhere.
    responder.write(body,
                    {{"Content-Type", type},
                     {"Cache-Control", "no-store"},
                     {"X-Content-Type-Options", "nosniff"},
                     {"Referrer-Policy", "no-referrer"},
                     {"Content-Security-Policy",
                      "default-src 'none'; script-src 'unsafe-inline'; "
                      "style-src 'unsafe-inline'; connect-src 'self'"}},
                    status);
}

// The text goes in unescaped, so it must hold no quote or backslash.
QByteArray errorJson(const char *error)
{
    return QByteArrayLiteral("{\"error\":\"") + error + QByteArrayLiteral("\"}");
}

} // namespace

StatusServer::StatusServer(QObject *parent)
    : QAbstractHttpServer(parent)
    , m_page(StatusPage::html())
{
}

bool StatusServer::start(const QHostAddress &address, quint16 port, QString *why)
{
    auto *tcp = new GuardedTcpServer(this);
    // errorString() belongs to the socket and has to be read before the delete. m_tcp is set after
    // listening succeeds, so port() gives 0 until then.
    if (!tcp->listen(address, port)) {
        if (why)
            *why = tcp->errorString();
        delete tcp;
        return false;
    }
    m_tcp = tcp;
    bind(tcp);
    return true;
}

quint16 StatusServer::port() const
{
    return m_tcp ? m_tcp->serverPort() : 0;
}

void StatusServer::setSnapshot(const StatusSnapshot &snapshot)
{
    m_snapshot = snapshot;
    m_statusJson.clear();
    m_scheduleJson.clear();
}

// The header is tried first, and a wrong one doesn't end the check: the query item is still read.
// A page opened from the address bar can't send the header, hence the second way.
bool StatusServer::authorized(const QHttpServerRequest &request) const
{
    if (m_token.isEmpty())
        return true;
    const QByteArray authorization = request.value("Authorization");
    const QByteArray scheme = QByteArrayLiteral("Bearer ");
    if (authorization.startsWith(scheme)
        && sameSecret(authorization.mid(scheme.size()).trimmed(), m_token))
        return true;
    const QUrlQuery query(request.url());
    return query.hasQueryItem(QStringLiteral("token"))
        && sameSecret(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8(),
                      m_token);
}

QByteArray StatusServer::historyJson(const QHttpServerRequest &request) const
{
    // Without a usable number, up to 50 records are read. 5000 is cut to 1000, and -3 is raised to
    // 0, which gives an empty list without reading the file.
    bool ok = false;
    const int asked = QUrlQuery(request.url()).queryItemValue(QStringLiteral("last")).toInt(&ok);
    const int last = ok ? qBound(0, asked, maxHistory) : defaultHistory;
    QList<RunHistory::Record> records;
    if (last > 0 && !m_historyPath.isEmpty())
        records = RunHistory::readTail(m_historyPath, last).records;
    return StatusJson::history(records);
}

bool StatusServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    // Comes first, so without the token even an unknown path gets 401 and not 404.
    if (!authorized(request)) {
        responder.write(errorJson("unauthorized"),
                        {{"Content-Type", jsonType},
                         {"WWW-Authenticate", "Bearer"},
                         {"Cache-Control", "no-store"}},
                        Status::Unauthorized);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(errorJson("only GET"), {{"Content-Type", jsonType}, {"Allow", "GET"}},
                        Status::MethodNotAllowed);
        return true;
    }
    const QString path = request.url().path();
    if (path == QLatin1String("/")) {
        reply(responder, m_page, QByteArrayLiteral("text/html; charset=utf-8"), Status::Ok);
    } else if (path == QLatin1String("/api/status")) {
        if (m_statusJson.isEmpty())
            m_statusJson = StatusJson::status(m_snapshot);
        reply(responder, m_statusJson, jsonType, Status::Ok);
    } else if (path == QLatin1String("/api/schedule")) {
        if (m_scheduleJson.isEmpty())
            m_scheduleJson = StatusJson::schedule(m_snapshot);
        reply(responder, m_scheduleJson, jsonType, Status::Ok);
        // The reply above holds the lines already in the snapshot; the signal has them read again
        // for a later request.
        emit linesAsked();
    } else if (path == QLatin1String("/api/history")) {
        reply(responder, historyJson(request), jsonType, Status::Ok);
    } else {
        reply(responder, errorJson("not found"), jsonType, Status::NotFound);
    }
    // True tells the base class that the request is answered, so it doesn't go on to
    // missingHandler(), not even after the 404 above.
    return true;
}

void StatusServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(Status::NotFound);
}
