#include "VarloServer.h"

#include "VarloPeer.h"

#include "app/TextUtils.h"
#include "net/AMsg.h"
#include "net/KeyFile.h"
#include "net/MsgTable.h"
#include "net/PrintableText.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <climits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString systemName = QStringLiteral("System");
constexpr int acceptRetryMs = 1000;
// Events of a kind beyond the first are told once a period, by their count.
constexpr int summaryPeriodMs = 10000;

// A node name becomes a file name and an address part: no path or address
// separators, no white space, no quotes.
bool isValidNodeName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s>./\\\\\"]+$"));
    return name != systemName && re.match(name).hasMatch();
}

QString nodeOf(const QString &address)
{
    return address.section(QLatin1Char('.'), 0, 0);
}

// The white space between the items of a line.
bool isItemSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

// Whether two more descriptors can be had: one for the connection accepted
// next, one for reading a key file. Qt may take a failed accept for a
// passing one and retry it in a busy loop, so we never let it fail.
bool descriptorsToSpare(qintptr socket)
{
#ifdef Q_OS_UNIX
    const int a = ::fcntl(int(socket), F_DUPFD_CLOEXEC, 0);
    const int b = ::fcntl(int(socket), F_DUPFD_CLOEXEC, 0);
    for (const int fd : {a, b}) {
        if (fd >= 0)
            ::close(fd);
    }
    return a >= 0 && b >= 0;
#else
    Q_UNUSED(socket)
    return true;
#endif
}

// Reads the header and the message word of a line as the nodes will read
// them; the parameters stay unsplit, as a relayed line is passed on as it
// came. textStart: where the text after the header begins.
bool parseHead(const QString &line, AMsg &head, int &textStart)
{
    QString header, word;
    const int afterHeader = getItemAt(line, 0, header);
    textStart = afterHeader;
    while (textStart < line.size() && isItemSpace(line.at(textStart)))
        textStart++;
    return head.parse(line.left(getItemAt(line, afterHeader, word)));
}

} // namespace

VarloServer::VarloServer(const QString &keyDir, QTextStream &out, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_keyDir(keyDir)
    , m_out(out)
    , m_events(out, summaryPeriodMs)
{
    // A connection left waiting stops the server from accepting more.
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &VarloServer::newPeer);
    connect(m_server, &QTcpServer::acceptError, this, &VarloServer::acceptFailed);
    m_acceptTurn.setSingleShot(true);
    m_acceptTurn.setInterval(0);
    connect(&m_acceptTurn, &QTimer::timeout, this, &VarloServer::takePeer);
    m_acceptRetry.setSingleShot(true);
    m_acceptRetry.setInterval(acceptRetryMs);
    connect(&m_acceptRetry, &QTimer::timeout, this, &VarloServer::retryAccepting);
}

bool VarloServer::listen(const QHostAddress &address, quint16 port)
{
    // As many peers as may log in can be knocking at once: a full kernel
    // queue would leave the rest waiting for their SYN to be sent again,
    // up to seconds later.
    m_server->setListenBacklogSize(qMax(m_maxPeers, 50));
    if (!m_server->listen(address, port))
        return false;
    print(QStringLiteral("listening on %1:%2")
              .arg(m_server->serverAddress().toString())
              .arg(m_server->serverPort()));
    return true;
}

QString VarloServer::errorString() const
{
    return m_server->errorString();
}

void VarloServer::print(const QString &text)
{
    m_out << text << Qt::endl;
}

// Only a logged-in node is named; anyone else is its address.
QString VarloServer::who(const VarloPeer *peer)
{
    return peer->loggedIn() ? printable(peer->name()) : peer->peerText();
}

// A connection is taken on the next turn of the event loop, one a turn:
// the login replies that came meanwhile are read first, so that a crowd
// arriving at once does not close a waiting login whose reply is in.
void VarloServer::newPeer()
{
    if (!m_acceptTurn.isActive())
        m_acceptTurn.start();
}

void VarloServer::takePeer()
{
    if (!m_server->hasPendingConnections())
        return;
    // Without descriptors to spare the connection waits, and all later
    // ones in the network, until a peer leaves.
    if (!descriptorsToSpare(m_server->socketDescriptor())) {
        stopAccepting(QStringLiteral("out of descriptors"));
        return;
    }
    if (m_acceptStopped) {
        m_acceptStopped = false;
        m_events.note(QStringLiteral("resumptions of accepting"),
                      QStringLiteral("accepting connections again"));
    }
    // Taking it lets the next one in.
    QTcpSocket *socket = m_server->nextPendingConnection();
    if (loggedInCount() >= m_maxPeers) {
        refuseSocket(socket);
        return;
    }
    closeOldestWaiting();
    addPeer(socket);
}

int VarloServer::loggedInCount() const
{
    return int(std::count_if(m_peers.cbegin(), m_peers.cend(),
                             [](const VarloPeer *p) { return p->loggedIn(); }));
}

// Makes room for one more connection waiting for its login. The oldest
// goes: it has had the longest time to reply, and connections that never
// log in cannot keep a login out however many of them come.
void VarloServer::closeOldestWaiting()
{
    VarloPeer *oldest = nullptr;
    int waiting = 0;
    for (VarloPeer *p : std::as_const(m_peers)) {
        if (p->loggedIn() || p->closing())
            continue;
        if (!oldest)
            oldest = p;
        waiting++;
    }
    if (waiting < m_maxWaiting)
        return;
    m_events.note(QStringLiteral("waiting connections closed for newer ones"),
                  QStringLiteral("closing %1: the oldest of %2 connections waiting for their login")
                      .arg(oldest->peerText())
                      .arg(waiting));
    oldest->close();
}

void VarloServer::addPeer(QTcpSocket *socket)
{
    // Relayed lines leave at once, not after the peer's acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const int challenge = int(QRandomGenerator::global()->bounded(INT_MAX));
    auto *peer = new VarloPeer(socket, challenge, m_loginTimeoutMs, this);
    connect(peer, &VarloPeer::lineReceived, this, &VarloServer::lineReceived);
    connect(peer, &VarloPeer::gone, this, &VarloServer::peerGone);
    connect(peer, &VarloPeer::overflow, this, &VarloServer::peerOverflow);
    connect(peer, &VarloPeer::unsentOverflow, this, &VarloServer::peerUnsentOverflow);
    connect(peer, &VarloPeer::loginTimedOut, this, &VarloServer::peerLoginTimedOut);
    m_peers << peer;
    peer->sendText(QString::number(challenge));
}

void VarloServer::refuseSocket(QTcpSocket *socket)
{
    m_events.note(QStringLiteral("connections refused with %1 nodes logged in").arg(m_maxPeers),
                  QStringLiteral("refused %1:%2: %3 nodes are logged in already")
                      .arg(socket->peerAddress().toString())
                      .arg(socket->peerPort())
                      .arg(m_maxPeers));
    socket->abort();
    socket->deleteLater();
}

// Qt has stopped accepting for an error of its own.
void VarloServer::acceptFailed()
{
    stopAccepting(m_server->errorString());
}

void VarloServer::stopAccepting(const QString &why)
{
    if (!m_acceptStopped) {
        m_events.note(QStringLiteral("stops of accepting"),
                      QStringLiteral("stopped accepting connections: %1").arg(why));
    }
    m_acceptStopped = true;
    m_acceptRetry.start();
}

// When a peer has left, or a little later: never in a busy loop.
void VarloServer::retryAccepting()
{
    if (!m_acceptStopped)
        return;
    if (!descriptorsToSpare(m_server->socketDescriptor())) {
        m_acceptRetry.start();
        return;
    }
    m_server->resumeAccepting();
    takePeer();
}

VarloPeer *VarloServer::findNode(const QString &name) const
{
    for (VarloPeer *p : m_peers) {
        if (p->loggedIn() && p->name() == name)
            return p;
    }
    return nullptr;
}

// Lines are bytes on the wire; read as Latin-1 every byte is one character,
// so names and texts go back out exactly as they came in.
void VarloServer::lineReceived(VarloPeer *peer, const QByteArray &raw)
{
    QString line = QString::fromLatin1(raw);
    line.remove(QLatin1Char('\r'));
    if (peer->loggedIn())
        route(peer, raw, line);
    else if (loggedInCount() >= m_maxPeers)
        refuse(peer, QStringLiteral("%1 nodes are logged in already").arg(m_maxPeers));
    else
        login(peer, line);
}

void VarloServer::refuse(VarloPeer *peer, const QString &reason)
{
    m_events.note(QStringLiteral("refused logins (%1)").arg(reason),
                  QStringLiteral("refused %1: %2").arg(peer->peerText(), reason));
    peer->close();
}

void VarloServer::login(VarloPeer *peer, const QString &line)
{
    const int space = int(line.indexOf(QLatin1Char(' ')));
    const QString name = space < 0 ? QString() : line.left(space);
    const QString reason = loginRefusal(name, line.mid(space + 1), peer->challenge());
    if (!reason.isEmpty()) {
        refuse(peer, reason);
        return;
    }
    peer->setName(name);
    peer->sendText(QStringLiteral("System>%1 Ok:").arg(name));
    m_events.note(QStringLiteral("logins"),
                  QStringLiteral("login %1 from %2").arg(printable(name), peer->peerText()));
    notifyWatchers(name, IdConnected);
}

// Why a login reply is refused; empty when it is not. The reasons never
// repeat the reply: until it is accepted, its name may as well be a key.
QString VarloServer::loginRefusal(const QString &name, const QString &key, int challenge) const
{
    if (!isValidNodeName(name))
        return QStringLiteral("malformed reply");
    QStringList keys;
    if (!readKeyFile(QDir(m_keyDir).filePath(name + QStringLiteral(".key")), keys))
        return QStringLiteral("unknown node");
    if (keys.isEmpty())
        return QStringLiteral("the node's key file holds no key");
    if (key != keys.at(keyIndex(challenge, int(keys.size()))))
        return QStringLiteral("wrong key");
    if (findNode(name))
        return QStringLiteral("the node is already logged in");
    return QString();
}

void VarloServer::peerGone(VarloPeer *peer)
{
    m_peers.removeOne(peer);
    peer->deleteLater();
    retryAccepting();
    if (!peer->loggedIn())
        return;
    m_events.note(QStringLiteral("logouts"),
                  QStringLiteral("logout %1").arg(printable(peer->name())));
    notifyWatchers(peer->name(), IdDisconnected);
}

void VarloServer::peerOverflow(VarloPeer *peer)
{
    m_events.note(QStringLiteral("connections closed for a line too long"),
                  QStringLiteral("closing %1: line longer than %2 bytes")
                      .arg(who(peer), QString::number(peer->maxLineLength())));
    peer->abort();
}

void VarloServer::peerUnsentOverflow(VarloPeer *peer)
{
    m_events.note(QStringLiteral("connections closed for output left unread"),
                  QStringLiteral("closing %1: more than %2 bytes unsent")
                      .arg(who(peer), QString::number(VarloPeer::maxUnsent)));
    peer->abort();
}

void VarloServer::peerLoginTimedOut(VarloPeer *peer)
{
    m_events.note(QStringLiteral("connections closed without a login in time"),
                  QStringLiteral("closing %1: no login within %2 s")
                      .arg(peer->peerText(), QString::number(m_loginTimeoutMs / 1000.0)));
    peer->close();
}

// Every registration for the node (its own name or one of its sub-names)
// hears the event under the registered name.
void VarloServer::notifyWatchers(const QString &node, MsgId event)
{
    const QString text = QLatin1Char('_') + msgWord(event);
    for (VarloPeer *p : std::as_const(m_peers)) {
        if (!p->loggedIn() || p->name() == node)
            continue;
        QStringList names;
        for (const QString &r : std::as_const(p->registrations())) {
            if (nodeOf(r) == node)
                names << r;
        }
        names.sort();
        for (const QString &r : std::as_const(names))
            p->sendText(QStringLiteral("%1>%2 %3").arg(r, p->name(), text));
    }
}

void VarloServer::route(VarloPeer *peer, const QByteArray &raw, const QString &line)
{
    AMsg head;
    int textStart = 0;
    if (!parseHead(line, head, textStart))
        return;
    // Peers trust the sender of a line (the proxies act on events by sender
    // name), so a node may only speak as itself or one of its sub-names.
    // The sender written may be any text, a key among others: only a
    // logged-in node's name is shown.
    if (head.fromNode != peer->name()) {
        const QString sender = findNode(head.from)
            ? printable(head.from)
            : QStringLiteral("of %1 bytes").arg(head.from.size());
        m_events.note(QStringLiteral("dropped lines"),
                      QStringLiteral("dropped line of %1: sender %2").arg(who(peer), sender));
        return;
    }
    if (head.toNode == systemName) {
        if (head.kind == Event)
            passEvent(head, line.mid(textStart));
        else if (head.kind == Command)
            systemCommand(peer, line);
        return;
    }
    if (VarloPeer *dest = findNode(head.toNode)) {
        dest->sendLine(raw);
    } else if (head.kind == Command) {
        peer->sendText(QStringLiteral("System>%1 @%2 Er: Node [%3] is not connected.")
                           .arg(head.from, head.msg, head.toNode));
    }
}

// The line is made anew for each listener, with one blank between the
// header and the text whatever the sender wrote there.
void VarloServer::passEvent(const AMsg &head, const QString &text)
{
    for (VarloPeer *p : std::as_const(m_peers)) {
        if (!p->loggedIn())
            continue;
        const QSet<QString> &regs = p->registrations();
        if (regs.contains(head.from) || regs.contains(head.fromNode))
            p->sendText(QStringLiteral("%1>%2 %3").arg(head.from, p->name(), text));
    }
}

void VarloServer::systemCommand(VarloPeer *peer, const QString &line)
{
    AMsg aMsg;
    aMsg.parse(line);
    const QString head = QStringLiteral("System>%1 @%2 ").arg(aMsg.from, aMsg.msg);
    if (aMsg.msg == QLatin1String("flgon") || aMsg.msg == QLatin1String("flgoff")) {
        if (aMsg.param0.isEmpty()) {
            peer->sendText(head + QStringLiteral("Er: a node name is needed"));
            return;
        }
        if (aMsg.msg == QLatin1String("flgon"))
            peer->registrations().insert(aMsg.param0);
        else
            peer->registrations().remove(aMsg.param0);
        peer->sendText(head + QStringLiteral("Ok:"));
    } else if (aMsg.msg == msgWord(IdListNodes)) {
        QStringList names;
        for (VarloPeer *p : std::as_const(m_peers)) {
            if (p->loggedIn())
                names << p->name();
        }
        peer->sendText(head + names.join(QLatin1Char(' ')));
    } else {
        peer->sendText(head + QStringLiteral("Er: Unknown command [%1]").arg(aMsg.msg));
    }
}
