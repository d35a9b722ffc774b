/*
 * Runs the connection to the message server: logs in, splits the stream into lines, hands parsed
 * messages to listeners as signals and writes outgoing lines. The state held by ConnectStat drives
 * the login: a line is the challenge when Disconnected, the verdict when Connecting and a message
 * when Connected. Failures go through retryLater, whose timer calls attemptConnection again; an
 * accepted login, stopRetrying or an invalid port ends the series. m_closing marks an end that was
 * wanted, so that disconnectedFromVarlo does not retry, and m_attempting the time before the
 * socket connects.
 */
#include "client/Varlo.h"

#include "app/RegularFile.h"
#include "client/ClientLog.h"
#include "client/ConnectStat.h"
#include "net/KeyFile.h"
#include "net/MsgTable.h"
#include "net/PrintableText.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMetaMethod>
#include <QTcpSocket>
#include <QTimer>
#include <QTextStream>

namespace {

const char historyFileName[] = "SSVHistory.dat";

constexpr int firstRetryDelayMs = 1000;
constexpr int longestRetryDelayMs = 30000;
// Longer than the server's own bound (10 s by default), whose refusal then
// comes first; this one is for a server that holds the connection and never
// answers.
constexpr int loginBoundMs = 20000;

QString boolText(bool f)
{
    return f ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

Varlo::Varlo(QWidget *parent)
    : QFrame(parent)
{
    qRegisterMetaType<AMsg>("AMsg");
    setupUi(this);
    m_headings = {L01, L02, L03, L04, L05, L06};

    m_connStat = new ConnectStat(this);
    m_connStat->setWidgets(statusL, connectB);
    m_connStat->setState(ConnectStat::Disconnected);

    m_loginTimer = new QTimer(this);
    m_loginTimer->setObjectName(QStringLiteral("loginTimer"));
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, &Varlo::loginTimedOut);

    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("retryTimer"));
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &Varlo::retryNow);

    m_socket = new QTcpSocket(this);
    // The stream waits in the network, not in our memory, until the lines
    // before it have been taken.
    m_socket->setReadBufferSize(LineReader::chunkSize);
    connect(m_socket, &QTcpSocket::connected, this, &Varlo::connectedToVarlo);
    connect(m_socket, &QTcpSocket::disconnected, this, &Varlo::disconnectedFromVarlo);
    connect(m_socket, &QTcpSocket::readyRead, this, &Varlo::receive);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &Varlo::socketError);
    connect(hostLE, &QLineEdit::editingFinished, this, &Varlo::newHost);
    connect(portLE, &QLineEdit::editingFinished, this, &Varlo::newPort);
    connect(m_connStat, &ConnectStat::askConnect, this, &Varlo::connectToVarlo);
    connect(m_connStat, &ConnectStat::askDisconnect, this, &Varlo::connectToVarlo);

    setBusy(false);
}

Varlo::~Varlo()
{
    // A field losing its focus as it goes would run our slots on a half
    // destroyed object.
    for (QLineEdit *field : {hostLE, portLE})
        field->disconnect(this);
    // Listeners may be going away with us: no signals from the last disconnect.
    m_socket->disconnect(this);
    closeConnection();
}

QString Varlo::nodeName() const
{
    // Read from the field at each use, so an edit there changes the sender of the next line and
    // the name expected in the login reply.
    return nameOnVarloLE->text();
}

void Varlo::setState(int s)
{
    m_connStat->setState(s);
}

bool Varlo::isConnected() const
{
    return m_connStat->state() == ConnectStat::Connected;
}

void Varlo::connectToVarlo()
{
    if (m_retrying) {
        stopRetrying();
        return;
    }
    if (isConnected()) {
        // Set before the disconnect, whose signal would otherwise be taken for a lost connection
        // and start the retries.
        m_closing = true;
        m_socket->disconnectFromHost();
        return;
    }
    m_told.clear();
    attemptConnection();
}

void Varlo::attemptConnection()
{
    // The server's first line is its challenge, whatever a retry showed meanwhile.
    setState(ConnectStat::Disconnected);
    m_attempting = false;
    dropSocket();

    bool ok = false;
    const int port = portLE->text().toInt(&ok, 10);
    if (!ok || port < 1 || port > 65535) {
        emit log(QStringLiteral("Invalid port [%1]").arg(portLE->text()));
        // A setting to correct, not a passing failure: not tried again.
        m_retrying = false;
        return;
    }
    m_attempting = true;
    m_socket->connectToHost(hostLE->text(), quint16(port), QIODevice::ReadWrite,
                            QAbstractSocket::AnyIPProtocol);
}

void Varlo::connectedToVarlo()
{
    // Requests often go out in twos; Nagle's wait for an acknowledgement
    // would hold the second one back.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The server speaks first: wait for its challenge.
    m_attempting = false;
    // Covers both the challenge and the reply to the key: an accepted login, a disconnect or
    // dropSocket stops it.
    m_loginTimer->start(loginBoundMs);
}

// Ends the connection, if any, without taking it for a failure.
void Varlo::dropSocket()
{
    m_loginTimer->stop();
    // abort() on an open connection emits disconnected at once, and disconnectedFromVarlo then
    // sees the flag and clears it. With nothing connected no signal comes, so it is cleared again
    // below, or the next real loss would pass as wanted.
    m_closing = true;
    m_socket->abort();
    m_closing = false;
    m_reader.clear();
}

// A server that stays away must not fill the log: a series of tries says
// each thing once.
void Varlo::sayOnce(const QString &msg, const QColor &c)
{
    if (m_told.contains(msg))
        return;
    m_told.insert(msg);
    emit log(msg, c);
}

void Varlo::socketError()
{
    // Once connected, errors are left to the disconnected signal, so that one failure does not
    // schedule two tries.
    if (!m_attempting)
        return;
    m_attempting = false;
    retryLater(QStringLiteral("Can't connect to Varlo: %1").arg(m_socket->errorString()));
}

void Varlo::loginTimedOut()
{
    // Dropped first, because the disconnect it causes sets the state to Disconnected, and
    // retryLater must have the last word with Connecting.
    dropSocket();
    retryLater(tr("Varlo did not answer the login within %1 s").arg(loginBoundMs / 1000));
}

void Varlo::startRetrying()
{
    m_told.clear();
    retryLater(QStringLiteral("Connection to Varlo lost; trying to connect again"), Qt::red);
}

// Starts or continues a series of tries. The first wait is 1000 ms and later ones double: 2000,
// 4000, 8000, 16000, then 30000, as 32000 is over the limit. m_retrying must be read before it is
// set, or a new series would begin with the old delay doubled.
void Varlo::retryLater(const QString &why, const QColor &c)
{
    sayOnce(why, c);
    m_retryDelay = m_retrying ? qMin(m_retryDelay * 2, longestRetryDelayMs) : firstRetryDelayMs;
    m_retrying = true;
    setState(ConnectStat::Connecting);
    m_retryTimer->start(m_retryDelay);
    qCDebug(lcClient).noquote()
        << QStringLiteral("%1; next try in %2 ms").arg(why).arg(m_retryDelay);
}

void Varlo::retryNow()
{
    if (m_retrying)
        attemptConnection();
}

void Varlo::stopRetrying()
{
    m_retrying = false;
    m_retryTimer->stop();
    m_attempting = false;
    dropSocket();
    setState(ConnectStat::Disconnected);
    emit log(QStringLiteral("Stopped trying to connect to Varlo"));
}

void Varlo::disconnectedFromVarlo()
{
    // Both are read before the lines below reset them: the state tells a lost connection from a
    // refused login, the flag a wanted end from either.
    const bool wasUp = isConnected();
    const bool asked = m_closing;
    m_closing = false;
    m_loginTimer->stop();
    m_socket->close();
    m_reader.clear();
    setState(ConnectStat::Disconnected);
    // Also sent after a refused login, so listeners must accept it without having been ready.
    emit varloIsNotReady();
    if (asked)
        return;
    if (wasUp)
        startRetrying();
    else
        retryLater(tr("Varlo did not accept the login"));
}

void Varlo::flush()
{
    m_socket->flush();
}

void Varlo::closeConnection()
{
    // Lines still buffered would be lost when the socket goes with us.
    m_socket->flush();
    m_socket->disconnectFromHost();
}

void Varlo::receive()
{
    // The read buffer is limited, so the stream comes in portions; the complete lines of one are
    // handled before the next is read.
    while (m_socket->bytesAvailable() > 0) {
        m_reader.append(m_socket->readAll());
        QByteArrayView line;
        // A listener may end the connection, which empties the reader.
        while (m_reader.takeLine(line))
            takeLine(QString::fromUtf8(line));
        if (m_reader.overflowed()) {
            emit log(QStringLiteral("Line from Varlo longer than %1 bytes: connection closed")
                         .arg(m_reader.maxLength()));
            // Closed on purpose: a server that sends such lines is not tried again.
            m_closing = true;
            m_socket->abort();
            return;
        }
    }
}

void Varlo::takeLine(const QString &line)
{
    // The trace costs more than the line itself: made only when someone listens.
    static const QMetaMethod vlogSignal = QMetaMethod::fromSignal(&Varlo::vlog);
    if (isSignalConnected(vlogSignal))
        emit vlog(QStringLiteral("msg from varlo[%1]").arg(printable(line.simplified())));
    switch (m_connStat->state()) {
    case ConnectStat::Disconnected:
        answerChallenge(line);
        setState(ConnectStat::Connecting);
        break;
    case ConnectStat::Connecting:
        if (isOkLine(line)) {
            // The state must be Connected before varloIsReady goes out: units react by sending
            // their registrations, which sendLine refuses in any other state.
            setState(ConnectStat::Connected);
            m_loginTimer->stop();
            m_retrying = false;
            m_retryTimer->stop();
            m_told.clear();
            emit varloIsReady();
            emit log(QStringLiteral("Connected To Varlo"));
        } else {
            // m_closing stays unset here, so the disconnect counts as a refused login and is tried
            // again later.
            m_socket->disconnectFromHost();
        }
        break;
    case ConnectStat::Connected:
        dispatch(line);
        break;
    default:
        break;
    }
}

void Varlo::readKeyFile()
{
    const QString path = QFileInfo(keyFileLE->text()).absoluteFilePath();
    // The steps of a login are said at the first try of a series, not again.
    if (!m_retrying)
        emit log(QStringLiteral("opening key file [%1]").arg(path));
    QString why;
    // The :: picks the free function; without it the name would mean this method. The file is read
    // at each challenge, so a corrected one counts from the next try.
    if (!::readKeyFile(path, m_keys, &why))
        sayOnce(tr("Can't open key file [%1]: %2").arg(path, why));
}

void Varlo::answerChallenge(const QString &line)
{
    readKeyFile();
    if (m_keys.isEmpty()) {
        // Nothing is sent, yet takeLine moves on to Connecting; the attempt then ends when the
        // server closes it or the login timer runs out.
        sayOnce(QStringLiteral("I have no key to exchange with Varlo."));
        return;
    }
    const int challenge = line.trimmed().toInt(nullptr, 10);
    const int index = keyIndex(challenge, int(m_keys.size()));
    if (!m_retrying)
        emit log(QStringLiteral("sending key [%1][%2]").arg(nodeName(), QString::number(index)));
    // Written straight to the socket, as sendLine refuses everything until the login is accepted.
    // The log gets the index of the key, not the key.
    m_socket->write(QStringLiteral("%1 %2\n").arg(nodeName(), m_keys.at(index)).toLatin1());
}

bool Varlo::isOkLine(const QString &line) const
{
    return line.startsWith(QStringLiteral("System>%1 Ok:").arg(nodeName()));
}

void Varlo::dispatch(const QString &line)
{
    AMsg aMsg;
    aMsg.parse(line);
    aMsg.msgId = MsgTable::builtIn().id(aMsg.msg);
    if (!aMsg.valid)
        return;

    if (aMsg.kind == Command) {
        switch (aMsg.msgId) {
        case IdHello:
            sendAns(aMsg, QStringLiteral("Hello! I am %1. Nice to meet you!").arg(nodeName()));
            return;
        case IdHelp:
            answerHelp(aMsg);
            return;
        case IdIsBusy:
            sendAns(aMsg, boolText(m_busy));
            return;
        default:
            emit anyAsk(aMsg);
            return;
        }
    }
    if (aMsg.kind == Event)
        emit anyEvent(aMsg);
    else if (aMsg.kind == Answer)
        emit anyAns(aMsg);
}

void Varlo::answerHelp(const AMsg &aMsg)
{
    const MsgTable &msgTable = MsgTable::builtIn();
    if (aMsg.params.isEmpty()) {
        sendAns(aMsg, QStringLiteral("Commands : ") + msgTable.words());
    } else if (msgTable.id(aMsg.param0) == NoMsgId) {
        sendAns(aMsg, QStringLiteral("Er: Command [%1] not found.").arg(aMsg.param0));
    } else {
        sendAns(aMsg, QStringLiteral(": ") + msgTable.help(aMsg.param0));
    }
}

// Node "A", channel "B", receiver "System" and text "x 1" give "A.B>System x 1". When not
// connected, nothing is queued and the returned text says so; callers pass it on in their signals.
// The parts go into one arg() call, so a "%1" inside the text is not taken for a place marker.
QString Varlo::sendLine(const QString &name, const QString &fromCh, const QString &to,
                        const QString &text)
{
    const QString sender = fromCh.isEmpty() ? name : name + QLatin1Char('.') + fromCh;
    const QString line = QStringLiteral("%1>%2 %3").arg(sender, to, text);
    if (!isConnected())
        return QStringLiteral("Varlo is not ready (") + line + QLatin1Char(')');

    m_socket->write(line.toLatin1() + '\n');
    if (m_logSendingMsg)
        emit log(QStringLiteral("---- Snd %1").arg(line), m_sendColor);
    return line;
}

void Varlo::sendCmd(const QString &fromCh, const QString &to, const QString &cmd)
{
    sendCmdV(fromCh, to, cmd, QString());
}

void Varlo::sendCmdV(const QString &fromCh, const QString &to, const QString &cmd,
                     const QString &val)
{
    const QString text = val.isEmpty() ? cmd : cmd + QLatin1Char(' ') + val;
    emit sendingAskToVarlo(sendLine(nodeName(), fromCh, to, text));
}

void Varlo::sendAns(const AMsg &aMsg, const QString &ans)
{
    const QString text = QStringLiteral("@%1 %2").arg(aMsg.msg, ans);
    // The answer goes out under the name the command was addressed to, which need not be
    // nodeName(), and back to the command's sender.
    emit sendingAnsToVarlo(sendLine(aMsg.toNode, aMsg.toSub, aMsg.from, text));
}

void Varlo::sendOk(const AMsg &aMsg)
{
    sendAns(aMsg, QStringLiteral("Ok:"));
}

void Varlo::sendEvent(const QString &fromCh, const QString &event)
{
    emit sendingEventToVarlo(
        sendLine(nodeName(), fromCh, QStringLiteral("System"), QStringLiteral("_%1").arg(event)));
}

void Varlo::setBusy(bool f)
{
    // Only a change is announced, for instance as "_ChangedIsBusy 1" to System. While not
    // connected the event is dropped, but the flag is still kept for later questions.
    if (f != m_busy)
        sendEvent(QString(),
                  QStringLiteral("%1 %2").arg(QStringLiteral("ChangedIsBusy"), boolText(f)));
    m_busy = f;
}

void Varlo::answerParamCount(const AMsg &aMsg, int n)
{
    sendAns(aMsg, QStringLiteral("Er: Number of Params shuld be %1").arg(n));
}

bool Varlo::checkParamCount(const AMsg &aMsg, int n)
{
    if (aMsg.params.size() == n)
        return true;
    answerParamCount(aMsg, n);
    return false;
}

// Returns the number of parameters, or -1 once the error answer has been sent, so the caller must
// not answer again. With n = 2, two parameters give 2 and three give -1. Zero is a valid count:
// test for a negative result.
int Varlo::checkMaxParams(const AMsg &aMsg, int n)
{
    const int count = int(aMsg.params.size());
    if (count <= n)
        return count;
    answerParamCount(aMsg, n);
    return -1;
}

// Same contract for a lower bound: with n = 2, one parameter gives -1 and three give 3.
int Varlo::checkMinParams(const AMsg &aMsg, int n)
{
    const int count = int(aMsg.params.size());
    if (count >= n)
        return count;
    answerParamCount(aMsg, n);
    return -1;
}

void Varlo::readHistory(QString &lastHost, QString &lastPort) const
{
    lastHost.clear();
    lastPort.clear();
    QByteArray text;
    QString why;
    if (!RegularFile::readTail(QString::fromLatin1(historyFileName), RegularFile::serverHistory,
                               &text, &why, QIODevice::Text)) {
        qCDebug(lcClient).noquote() << "Can't open SSV_HISTORY file to get records"
                                    << QString::fromLatin1(historyFileName) + ": " + why;
        return;
    }
    QTextStream in(text);
    // Records are appended, so the last of each kind wins: "P: 1" followed by "P: 2" gives 2.
    // Lines without a value are skipped, and a kind with no record stays empty.
    while (!in.atEnd()) {
        const QStringList items = in.readLine().simplified().split(QLatin1Char(' '));
        if (items.size() < 2)
            continue;
        const QString key = items.at(0).toUpper();
        if (key == QLatin1String("A:"))
            lastHost = items.at(1);
        else if (key == QLatin1String("P:"))
            lastPort = items.at(1);
    }
}

void Varlo::appendHistory(const QString &record) const
{
    QString why;
    if (!RegularFile::canWrite(QString::fromLatin1(historyFileName), &why)) {
        qCWarning(lcClient).noquote() << "Can't open SSV_HISTORY file to record"
                                      << QString::fromLatin1(historyFileName) + ": " + why;
        return;
    }
    QFile f(QString::fromLatin1(historyFileName));
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        qCWarning(lcClient).noquote()
            << "Can't open SSV_HISTORY file to record"
            << QString::fromLatin1(historyFileName) + ": " + f.errorString();
        return;
    }
    f.write(record.toUtf8());
}

// editingFinished can come without a change, for instance when Return is pressed twice; comparing
// with the last record keeps the same host from being written again.
void Varlo::newHost()
{
    QString lastHost, lastPort;
    readHistory(lastHost, lastPort);
    if (hostLE->text() != lastHost)
        appendHistory(QStringLiteral("A: %1\n").arg(hostLE->text()));
}

void Varlo::newPort()
{
    QString lastHost, lastPort;
    readHistory(lastHost, lastPort);
    // Without a readable history the last port is empty, so whatever port was typed in is
    // recorded.
    if (portLE->text() != lastPort)
        appendHistory(QStringLiteral("P: %1\n").arg(portLE->text()));
}
