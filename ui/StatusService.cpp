/*
 * Starts the status page as the configuration says and joins its two halves. start() checks the
 * port, the address and the token file in turn; a bad setting puts a red line in the log and gives
 * null. serve() then opens the server, and a StatusService is made only once it listens. From
 * there snapshots run from publisher to server, and requests for the schedule run back as
 * noticedLinesAsked().
 */
#include "ui/StatusService.h"

#include "app/Config.h"
#include "app/RegularFile.h"
#include "exec/RunHistory.h"
#include "ui/Body.h"
#include "ui/StatusPublisher.h"
#include "ui/StatusServer.h"

#include <QHostAddress>

namespace {

void refuse(Body *body, const QString &why)
{
    emit body->log(why, QColor(Qt::red));
}

} // namespace

StatusService::StatusService(Body *body, StatusServer *server)
    : QObject(body)
    , m_publisher(new StatusPublisher(body, this))
    , m_server(server)
{
    server->setParent(this);
    server->setHistoryPath(body->history()->path());
    // The publisher's first signal went out in its constructor, before the connection below, so
    // that snapshot is handed over directly.
    server->setSnapshot(m_publisher->snapshot());
    connect(m_publisher, &StatusPublisher::published, server, &StatusServer::setSnapshot);
    connect(server, &StatusServer::linesAsked, m_publisher, &StatusPublisher::noticedLinesAsked);
}

// Takes the first line that isn't blank, trimmed: a file with an empty line and then " abc " gives
// "abc". An empty result means failure; why is written to here and must not be null.
QByteArray StatusService::readToken(const QString &path, QString *why)
{
    QByteArray bytes;
    if (!RegularFile::read(path, RegularFile::keyFile, &bytes, why))
        return QByteArray();
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray token = line.trimmed();
        if (!token.isEmpty())
            return token;
    }
    *why = tr("it holds no token");
    return QByteArray();
}

StatusService *StatusService::start(Body *body)
{
    const QString portText = config.value(QStringLiteral("STATUS_HTTP_PORT")).trimmed();
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    // No port, or 0, means the page is switched off, which isn't an error and logs nothing. "abc"
    // and 70000 go on to the refusal below.
    if (portText.isEmpty() || (ok && port == 0))
        return nullptr;
    if (!ok || port > 65535) {
        refuse(
            body,
            tr("Status page not served: STATUS_HTTP_PORT %1 is not a port number.").arg(portText));
        return nullptr;
    }
    const QString addressText
        = config.value(QStringLiteral("STATUS_HTTP_ADDRESS"), QStringLiteral("127.0.0.1"))
              .trimmed();
    // compare() gives 0 for equal, so the first branch is for texts other than "localhost". That
    // name is handled apart because QHostAddress parses numeric addresses and looks up no names.
    const QHostAddress address
        = addressText.compare(QLatin1String("localhost"), Qt::CaseInsensitive)
        ? QHostAddress(addressText)
        : QHostAddress(QHostAddress::LocalHost);
    if (address.isNull()) {
        refuse(body,
               tr("Status page not served: STATUS_HTTP_ADDRESS %1 is not an address.")
                   .arg(addressText));
        return nullptr;
    }
    const QString tokenFile = config.value(QStringLiteral("STATUS_HTTP_TOKEN_FILE")).trimmed();
    if (tokenFile.isEmpty() && !address.isLoopback()) {
        refuse(body,
               tr("Status page not served: %1 is not a loopback address, and no "
                  "STATUS_HTTP_TOKEN_FILE is given.")
                   .arg(addressText));
        return nullptr;
    }
    QByteArray token;
    if (!tokenFile.isEmpty()) {
        QString why;
        token = readToken(tokenFile, &why);
        // An empty token would switch the check off in the server, so a named file that yields
        // none stops the start.
        if (token.isEmpty()) {
            refuse(
                body,
                tr("Status page not served: can't take the token of [%1]: %2").arg(tokenFile, why));
            return nullptr;
        }
    }
    QString why;
    StatusService *service = serve(body, address, quint16(port), token, &why);
    if (!service) {
        refuse(body,
               tr("Status page not served on %1 port %2: %3").arg(addressText).arg(port).arg(why));
        return nullptr;
    }
    emit body->log(
        token.isEmpty()
            ? tr("Status page served at http://%1:%2/").arg(addressText).arg(port)
            : tr("Status page served at http://%1:%2/ (with a token)").arg(addressText).arg(port),
        QColor());
    return service;
}

StatusService *StatusService::serve(Body *body, const QHostAddress &address, quint16 port,
                                    const QByteArray &token, QString *why)
{
    auto *server = new StatusServer;
    // Set before listening, so the server doesn't answer without its token. It has no parent yet,
    // so a failed start must delete it; on success the StatusService adopts it.
    server->setToken(token);
    if (!server->start(address, port, why)) {
        delete server;
        return nullptr;
    }
    return new StatusService(body, server);
}
