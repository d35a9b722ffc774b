/*
 * Keeps one node's connection to the server, from login to its end. Bytes arriving in readLines
 * are cut into lines, and m_state decides what takeLine does with each: the first is the
 * challenge, the second the verdict on the login, later ones are parsed as commands for
 * handleCommand. Closing is final: from then on lines are neither handled nor written, and the
 * gone signal tells the reason. Set the transcript and the drop count before logIn for them to
 * hold from the first command.
 */
#include "SimUnit.h"

#include "net/KeyFile.h"
#include "net/MsgTable.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <algorithm>
#include <climits>
#include <cmath>

SimUnit::SimUnit(const QString &name, double timeScale, QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_name(name)
    , m_timeScale(timeScale)
{
    // The stream waits in the network, not in our memory, until the lines
    // before it have been taken.
    m_socket->setReadBufferSize(LineReader::chunkSize);
    connect(m_socket, &QTcpSocket::connected, this, &SimUnit::socketConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimUnit::readLines);
    connect(m_socket, &QTcpSocket::disconnected, this, &SimUnit::socketGone);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SimUnit::socketError);
}

void SimUnit::logIn(const QString &host, quint16 port, const QString &keyDir)
{
    m_keyDir = keyDir;
    m_socket->connectToHost(host, port);
}

// 3 s at a scale of 0.01 give 30 ms. With 0.0 as its first argument, std::max also turns a product
// that is not a number, such as infinity times 0, into 0.
int SimUnit::scaled(double seconds) const
{
    // Capped: a timer takes no more, and a huge time must not wrap around.
    const double ms = std::min(std::max(0.0, seconds * 1000.0 * m_timeScale), double(INT_MAX));
    return int(std::lround(ms));
}

void SimUnit::writeLine(const QString &line)
{
    if (m_state == Closing)
        return;
    m_socket->write(line.toUtf8() + '\n');
}

void SimUnit::answer(const AMsg &cmd, const QString &text)
{
    // The answer comes from the address the command went to: it begins "toNode.toSub>" when there
    // is a toSub, else "toNode>".
    const QString sender = cmd.toSub.isEmpty() ? cmd.toNode : cmd.toNode + '.' + cmd.toSub;
    // All four texts go into one arg() call, so a "%1" inside one of them stays as it is and isn't
    // filled in.
    writeLine(QStringLiteral("%1>%2 @%3 %4").arg(sender, cmd.from, cmd.msg, text));
}

void SimUnit::answerOk(const AMsg &cmd)
{
    answer(cmd, QStringLiteral("Ok:"));
}

void SimUnit::sendEvent(MsgId event, const QString &params)
{
    // Timers run on after the connection has begun to close; their events are dropped here.
    if (m_state != LoggedIn)
        return;
    const QString text = params.isEmpty() ? msgWord(event) : msgWord(event) + ' ' + params;
    writeLine(QStringLiteral("%1>System _%2").arg(m_name, text));
}

// Lines are read as the client writes them, in Latin-1.
void SimUnit::readLines()
{
    // The read buffer is limited, so the loop reads on until nothing is left. The state is tested
    // again before each line, since handling one can close the connection.
    while (m_state != Closing && m_socket->bytesAvailable() > 0) {
        m_reader.append(m_socket->readAll());
        QByteArray line;
        while (m_state != Closing && m_reader.takeLine(line))
            takeLine(QString::fromLatin1(line).remove(QLatin1Char('\r')));
        // Tested after the complete lines were taken, so those are still handled.
        if (m_reader.overflowed()) {
            abort(QStringLiteral("line longer than %1 bytes").arg(m_reader.maxLength()));
            return;
        }
    }
}

void SimUnit::takeLine(const QString &line)
{
    switch (m_state) {
    case WaitingForChallenge:
        answerChallenge(line);
        break;
    case WaitingForAcceptance:
        // The acceptance must name this node; a different line here ends the login.
        if (line.startsWith(QStringLiteral("System>%1 Ok:").arg(m_name))) {
            m_state = LoggedIn;
            emit loggedIn(m_name);
        } else {
            close(QStringLiteral("login refused"));
        }
        break;
    case LoggedIn:
        receive(line);
        break;
    case Closing:
        break;
    }
}

void SimUnit::answerChallenge(const QString &line)
{
    QStringList keys;
    const QString keyFile = QDir(m_keyDir).filePath(m_name + QStringLiteral(".key"));
    // An empty key list ends the login like an unreadable file, as keys.at() below needs at least
    // one entry.
    if (!readKeyFile(keyFile, keys) || keys.isEmpty()) {
        close(QStringLiteral("no key in %1").arg(keyFile));
        return;
    }
    // A challenge that is no number counts as 0.
    const int index = keyIndex(line.trimmed().toInt(), int(keys.size()));
    m_socket->write(QStringLiteral("%1 %2\n").arg(m_name, keys.at(index)).toLatin1());
    m_state = WaitingForAcceptance;
}

void SimUnit::receive(const QString &line)
{
    AMsg cmd;
    // Other lines get no answer and aren't counted, so the drop and fault numbers count commands
    // alone.
    if (!cmd.parse(line) || cmd.kind != Command)
        return;
    m_commands++;
    // Recorded ahead of handling, so the transcript also shows commands that are then refused.
    record(cmd);
    handleCommand(cmd);
    // The count is at least 1 here, so a drop count of 0 never matches. The last command has been
    // handled, and its answer still goes out through close().
    if (m_commands == m_dropAfter)
        close(QStringLiteral("dropped after command %1").arg(m_commands));
}

void SimUnit::record(const AMsg &cmd)
{
    if (!m_transcript)
        return;
    m_transcript->write(
        QStringLiteral("%1 %2 %3%4\n").arg(m_name, cmd.from, cmd.msg, cmd.paramText).toUtf8());
    m_transcript->flush();
}

void SimUnit::close(const QString &reason)
{
    m_state = Closing;
    m_closeReason = reason;
    // Lets what was already written reach the server first.
    m_socket->disconnectFromHost();
}

void SimUnit::abort(const QString &reason)
{
    // State and reason are set first, since abort() can run socketGone before it returns.
    m_state = Closing;
    m_closeReason = reason;
    m_socket->abort();
}

void SimUnit::socketConnected()
{
    // An answer and the events after it leave at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_wasConnected = true;
}

void SimUnit::socketGone()
{
    // An empty reason below means that this side did not begin the close.
    m_state = Closing;
    emit gone(m_name,
              m_closeReason.isEmpty() ? QStringLiteral("server closed the connection")
                                      : m_closeReason);
}

void SimUnit::socketError()
{
    // A live connection reports its end through disconnected(); one that was
    // never made has only this error.
    if (m_wasConnected || m_state == Closing)
        return;
    // Makes a further error return above, so that gone isn't emitted again.
    m_state = Closing;
    emit gone(m_name, m_socket->errorString());
}
