/*
 * Queues notices and feeds them one at a time to an external command. post() builds the JSON and
 * starts runNext() when nothing runs; the process's signals or the kill timer lead to ended(),
 * which frees the slot, emits done() and schedules the next runNext(). A non-null m_process means
 * the slot is taken, and m_current describes that process until the next start. All of it depends
 * on a running event loop, which drain() supplies for a limited time.
 */
#include "app/NoticeRunner.h"

#include "app/AppLog.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

NoticeRunner::NoticeRunner(const QStringList &command, QObject *parent)
    : QObject(parent)
    , m_command(command)
{
    m_killTimer = new QTimer(this);
    m_killTimer->setSingleShot(true);
    // The command has its whole time, never less.
    m_killTimer->setTimerType(Qt::PreciseTimer);
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (!m_process)
            return;
        // Set before the kill, so that the finished handler can tell a timeout from a crash.
        m_killed = true;
        m_process->kill();
    });
}

NoticeRunner::~NoticeRunner()
{
    if (!m_process)
        return;
    // Not waited for: a hanging command must not hold the program's end.
    m_process->disconnect(this);
    m_process->kill();
}

QString NoticeRunner::timeText(const QDateTime &t)
{
    // A plain local time prints no offset in ISO format; one with a fixed offset from UTC does.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

void NoticeRunner::post(const QString &event, int line, const QString &text,
                        const QJsonObject &fields)
{
    // The event's own fields go in first, so the common ones below replace any of the same name.
    QJsonObject o = fields;
    o.insert(QStringLiteral("event"), event);
    o.insert(QStringLiteral("time"), timeText(m_clock()));
    if (line > 0)
        o.insert(QStringLiteral("line"), line);
    o.insert(QStringLiteral("text"), text);
    Notice notice {event, line, text, QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'};
    // With 100 waiting, the oldest leaves before the new one enters, so the queue does not exceed
    // the bound.
    if (m_queue.size() >= queueBound) {
        const Notice old = m_queue.dequeue();
        emit dropped(tr("Too many notices wait: the notice \"%1\" (%2) is dropped.")
                         .arg(old.event, old.text.left(80)));
    }
    m_queue.enqueue(notice);
    if (!m_process)
        runNext();
}

void NoticeRunner::drain(int ms)
{
    if (!m_process && m_queue.isEmpty())
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // ended() clears m_process before it emits done(), so an empty queue here means nothing is
    // left to run. Otherwise the loop goes on and lets the next notice start.
    connect(this, &NoticeRunner::done, &loop, [this, &loop] {
        if (m_queue.isEmpty())
            loop.quit();
    });
    loop.exec();
}

void NoticeRunner::runNext()
{
    // A post() made between ended() and its delayed call may already have started the next
    // command; the delayed call then finds the slot taken and returns.
    if (m_process || m_queue.isEmpty() || m_command.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_killed = false;
    m_process = new QProcess(this);
    // The command's output goes where the program's goes; no pipe of ours
    // is left for a child it leaves behind to hold.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVIDIAN_EVENT"), m_current.event);
    env.insert(QStringLiteral("ORVIDIAN_LINE"),
               m_current.line > 0 ? QString::number(m_current.line) : QString());
    env.insert(QStringLiteral("ORVIDIAN_TEXT"), m_current.text);
    m_process->setProcessEnvironment(env);
    // The handlers compare this copy with m_process, so a late signal of an earlier process cannot
    // end the current one.
    QProcess *process = m_process;
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        // Only a failed start is handled here, as no finished signal follows it. A crash or a kill
        // also raises errorOccurred, but finished comes after and reports it.
        if (e != QProcess::FailedToStart || process != m_process)
            return;
        report(Missing,
               tr("The notice command %1 could not be started: %2.")
                   .arg(m_command.first(), process->errorString()));
        ended(false);
    });
    connect(process, &QProcess::finished, this,
            [this, process](int code, QProcess::ExitStatus status) {
                if (process != m_process)
                    return;
                const QString program = m_command.first();
                // Tested first, because a killed process may also show up as a crash exit.
                if (m_killed)
                    report(Timeout,
                           tr("The notice command %1 did not end within %2 s and was "
                              "killed (notice \"%3\").")
                               .arg(program)
                               .arg(m_killAfterMs / 1000.0)
                               .arg(m_current.event));
                else if (status == QProcess::CrashExit)
                    report(Crash,
                           tr("The notice command %1 crashed (notice \"%2\").")
                               .arg(program, m_current.event));
                else if (code != 0)
                    report(ExitStatus,
                           tr("The notice command %1 ended with status %2 (notice \"%3\").")
                               .arg(program)
                               .arg(code)
                               .arg(m_current.event));
                ended(!m_killed && status == QProcess::NormalExit && code == 0);
            });
    qCDebug(lcApp) << "notice" << m_current.event << "to" << m_command.first();
    process->start(m_command.first(), m_command.mid(1));
    // A program that is not there may be said at once.
    if (process != m_process)
        return;
    // Buffered until the process runs; a command that reads nothing only
    // loses it.
    process->write(m_current.json);
    // The command sees the end of its input once the buffered JSON is written; one that reads to
    // the end would otherwise wait until killed.
    process->closeWriteChannel();
    m_killTimer->start(m_killAfterMs);
}

void NoticeRunner::ended(bool ok)
{
    // Stopped at once, or the time left from this command could kill the next one.
    m_killTimer->stop();
    // Deleted later because this runs inside a signal of the process itself.
    m_process->deleteLater();
    m_process = nullptr;
    // A success makes each kind of failure reportable again.
    if (ok)
        m_reported.clear();
    emit done(m_current.event, ok);
    // Later, so that a burst of failures cannot recurse.
    QTimer::singleShot(0, this, &NoticeRunner::runNext);
}

void NoticeRunner::report(Failure kind, const QString &message)
{
    // Kinds are kept apart: a timeout is still told after a crash, but a second crash in a row is
    // not.
    if (m_reported.contains(kind))
        return;
    m_reported.insert(kind);
    emit failed(message);
}
