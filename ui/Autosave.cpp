#include "ui/Autosave.h"

#include "app/Config.h"
#include "app/FileWriter.h"
#include "app/RegularFile.h"
#include "exec/Exec.h"
#include "exec/RunHistory.h"
#include "exec/RunPoint.h"
#include "lines/Csv.h"
#include "lines/ScheduleEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

Autosave::Autosave(const QList<ScheduleEdit *> &lines, Exec *exec, RunHistory *history,
                   QObject *parent)
    : QObject(parent)
    , m_lines(lines)
    , m_exec(exec)
    , m_history(history)
    , m_csv(new Csv(this))
{
    // Changes come in bursts (a load is many lines, a run ends line after
    // line): one write per burst.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Autosave::write);
    // A run ends with its schedule saved as it ended.
    connect(m_exec, &Exec::finished, this, [this] {
        if (m_timer->isActive())
            write();
    });

    m_sessionMark = filePath() + QStringLiteral(".open");
    m_lastSessionOpen = QFileInfo(m_sessionMark).isFile();
    QByteArray source;
    if (RegularFile::read(filePath() + QStringLiteral(".source"), RegularFile::runPoint, &source))
        m_lastSource = QString::fromUtf8(source).trimmed();
    QDir().mkpath(QFileInfo(m_sessionMark).absolutePath());
    // Without the mark a crash goes unnoticed at the next start: the autosave
    // itself is said when it fails.
    FileWriter::saveWhole(m_sessionMark, QByteArrayLiteral("open\n"), nullptr);
}

void Autosave::rememberSource(const QString &path)
{
    // Not worth a log line: the schedule itself is saved and said.
    FileWriter::saveWhole(filePath() + QStringLiteral(".source"), path.toUtf8() + '\n', nullptr);
}

Autosave::~Autosave()
{
    // The session ends with its last change saved.
    if (m_timer->isActive())
        write();
    QFile::remove(m_sessionMark);
}

QString Autosave::filePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return config.value(QStringLiteral("AUTOSAVE_FILE"), dir + QStringLiteral("/autosave.csv"));
}

void Autosave::setEnabled(bool on)
{
    m_on = on;
    if (on)
        write();
}

void Autosave::scheduleChanged()
{
    if (!m_on)
        return;
    // The lines of a run end many a second in a long schedule: written
    // together. What a start changes is written before its first line.
    writeWithin(m_exec->isRunning());
}

void Autosave::linesEdited()
{
    if (m_on)
        writeWithin(true);
}

void Autosave::writeWithin(bool spaced)
{
    qint64 wait = 0;
    if (spaced && m_sinceWrite.isValid())
        wait = qMax<qint64>(0, minWriteGapMs - m_sinceWrite.elapsed());
    if (m_timer->isActive() && m_timer->remainingTime() <= wait)
        return;
    m_timer->start(int(wait));
}

void Autosave::write()
{
    m_timer->stop();
    const QString path = filePath();
    QList<quint64> revisions;
    revisions.reserve(m_lines.size());
    for (const ScheduleEdit *line : m_lines)
        revisions << line->revision();
    if (revisions == m_written && path == m_writtenTo)
        return;
    m_sinceWrite.start();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    const bool ok = m_csv->writeCsv(path, m_lines, &error);
    m_written = ok ? revisions : QList<quint64>();
    m_writtenTo = path;
    // Said once when it starts failing, not at every change.
    if (ok)
        m_writeFailures.written(QStringLiteral("autosave"));
    else if (m_writeFailures.failed(QStringLiteral("autosave"), error))
        emit log(tr("Can't write the autosave file [%1]: %2").arg(path, error), Qt::red);
}

QByteArray Autosave::read()
{
    const QString path = filePath();
    QByteArray saved;
    QString why;
    if (!RegularFile::read(path, RegularFile::schedule, &saved, &why) && QFileInfo::exists(path))
        emit log(tr("Can't read the autosave file [%1]: %2").arg(path, why), Qt::red);
    return saved;
}

// The engine's line, where a resume "from here" would begin, and while the
// run goes on the record of the line in progress.
void Autosave::saveRunPoint()
{
    if (!m_on)
        return;
    RunPoint point;
    point.index = m_exec->execP();
    point.inProgress = m_exec->isRunning() && m_history->openLine(&point.line);
    writeRunPoint(point);
}

void Autosave::writeRunPoint(const RunPoint &point)
{
    const QString path = filePath() + QStringLiteral(".run");
    QString error;
    const bool ok = FileWriter::saveWhole(path, point.text(), &error);
    // Said once when it starts failing, not at every line.
    if (ok)
        m_writeFailures.written(QStringLiteral("run point"));
    else if (m_writeFailures.failed(QStringLiteral("run point"), error))
        emit log(tr("Can't write the run point file [%1]: %2").arg(path, error), Qt::red);
}

// A run point that still holds a line in progress was left by a program
// that went without ending its run: that line's record is written before
// anything else, and the point keeps only where the run was.
void Autosave::recordLineLeftOpen()
{
    RunPoint point = RunPoint::read(filePath() + QStringLiteral(".run"));
    if (!point.inProgress || !m_history->appendLeftOpen(point.line))
        return;
    point.inProgress = false;
    writeRunPoint(point);
}

QByteArray Autosave::scheduleText() const
{
    return Csv::text(m_lines);
}

int Autosave::restoreRunPoint()
{
    const int p = RunPoint::read(filePath() + QStringLiteral(".run")).index;
    m_restoredPoint = p >= 0 && p < m_lines.size() ? p : -1;
    if (m_restoredPoint >= 0)
        m_exec->setResumePoint(m_restoredPoint);
    return m_restoredPoint;
}

void Autosave::historyFailed(const QString &message, const QString &error)
{
    m_writeFailures.failed(QStringLiteral("history"), error);
    emit log(message, Qt::red);
}
