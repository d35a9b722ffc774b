/*
 * Reads the log path and the notice command once, at construction, and builds the objects only for
 * what is set. From then on signals do the work: lines shown in the log area go to the file, and
 * failures of the file or of a notice come back to the log area as coloured lines. The objects
 * made here are children of this one and are deleted with it.
 */
#include "ui/RunWatch.h"

#include "ui/LogLevel.h"

#include "app/Config.h"
#include "app/NoticeRunner.h"
#include "app/TextUtils.h"
#include "net/PrintableText.h"
#include "ui/Body.h"
#include "ui/LogArea.h"
#include "ui/Notifier.h"

#include <QColor>
#include <QDir>

namespace {

const QColor warnColour(255, 140, 0);

} // namespace

RunWatch::RunWatch(Body *body, QObject *parent)
    : QObject(parent)
    , m_body(body)
{
    // Typed on the command line, a relative path means the working directory.
    const QString logArg = config.argValue(QStringLiteral("-log"));
    // The command line wins over LOG_FILE. Started in /data, "-log run.log" gives /data/run.log; a
    // LOG_FILE value is passed on as it stands.
    const QString logPath = logArg.isEmpty() ? config.value(QStringLiteral("LOG_FILE"))
                                             : QDir::current().absoluteFilePath(logArg);
    if (!logPath.isEmpty())
        setupLogFile(logPath);
    const QStringList commands = config.valuesOf(QStringLiteral("NOTIFY_COMMAND"));
    // Of several NOTIFY_COMMAND entries the last one counts.
    const QStringList command
        = commands.isEmpty() ? QStringList() : getItems(commands.last().trimmed());
    if (!command.isEmpty())
        setupNotices(command);
}

void RunWatch::finishNotices()
{
    // No runner exists without a command, and then there is nothing to wait for.
    if (m_runner)
        m_runner->drain(m_runner->killAfter() + 1000);
}

void RunWatch::setupLogFile(const QString &path)
{
    LogArea *area = m_body->logWindow();
    m_logFile = new LogFile(path, this);
    connect(area, &LogArea::shown, this, [this](const QString &msg, const QColor &c) {
        if (!m_sayingFailure)
            m_logFile->append(LogLevel::of(c), msg);
    });
    // Said in the window only: the file it is about cannot take it.
    connect(m_logFile, &LogFile::writeFailed, this,
            [this, area](const QString &file, const QString &why) {
                // Keeps the lambda above from appending this very line to the failing file, which
                // could report a failure again. It works only as long as shown() is emitted before
                // log() returns.
                m_sayingFailure = true;
                area->log(tr("The log file %1 cannot be written: %2; the lines are not kept in "
                             "it until it can.")
                              .arg(printable(file), why),
                          Qt::red);
                m_sayingFailure = false;
            });
}

void RunWatch::setupNotices(const QStringList &command)
{
    LogArea *area = m_body->logWindow();
    m_runner = new NoticeRunner(command, this);
    connect(m_runner, &NoticeRunner::failed, area,
            [area](const QString &msg) { area->log(msg, Qt::red); });
    connect(m_runner, &NoticeRunner::dropped, area,
            [area](const QString &msg) { area->log(msg, warnColour); });
    m_notifier = new Notifier(m_body, m_runner, this);
}
