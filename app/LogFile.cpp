/*
 * Writes each message as one flushed line to the file of the current day. append() reads the clock
 * once per message and calls open() when no file is open or the date has changed. A failed open or
 * write leaves the file closed, so the next message tries again. Failures pass through fail(),
 * which emits only the first of a series.
 */
#include "app/LogFile.h"

#include "app/AppLog.h"
#include "app/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

LogFile::LogFile(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(resolvedPath(path))
{
}

QString LogFile::resolvedPath(const QString &configured)
{
    // An empty path stays empty instead of becoming the data directory itself.
    if (configured.isEmpty() || QDir::isAbsolutePath(configured))
        return configured;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(configured);
}

QString LogFile::dayPath(const QString &path, const QDate &date)
{
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that begins the file name (".log") starts no extension.
    if (dot <= slash + 1)
        return path + QLatin1Char('-') + day;
    // "logs/run.log" gives "logs/run-2026-12-31.log"; for "logs.d/run" the dot lies before the
    // slash, so the day goes at the end.
    return path.left(dot) + QLatin1Char('-') + day + path.mid(dot);
}

QString LogFile::levelName(Level level)
{
    switch (level) {
    case Error:
        return QStringLiteral("ERROR");
    case Warn:
        return QStringLiteral("WARN");
    case Info:
        break;
    }
    return QStringLiteral("INFO");
}

bool LogFile::append(Level level, const QString &msg)
{
    const QDateTime now = m_clock();
    if ((!m_file.isOpen() || now.date() != m_date) && !open(now.date()))
        return false;
    // One line a message, so that a search for a level finds all of it.
    QString text = msg;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray line = (now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss ")) + levelName(level)
                             + QLatin1Char(' ') + text + QLatin1Char('\n'))
                                .toUtf8();
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        // Taken before close(), which resets the file's error.
        const QString why = m_file.errorString();
        m_file.close();
        return fail(why);
    }
    // Only a line that was written ends the series; an open that succeeds does not.
    m_failing = false;
    return true;
}

bool LogFile::open(const QDate &date)
{
    m_file.close();
    m_date = date;
    const QString name = dayPath(m_path, date);
    m_file.setFileName(name);
    QString why;
    // Asked before the open, which would block on a FIFO.
    if (!RegularFile::canWrite(name, &why))
        return fail(why);
    QDir().mkpath(QFileInfo(name).absolutePath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(m_file.errorString());
    qCDebug(lcApp) << "log file" << name;
    return true;
}

bool LogFile::fail(const QString &why)
{
    if (!m_failing) {
        m_failing = true;
        emit writeFailed(m_file.fileName(), why);
    }
    return false;
}
