#pragma once

#include "exec/WriteFailures.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class Csv;
class Exec;
class QTimer;
class RunHistory;
class RunPoint;
class ScheduleEdit;

// The schedule written to the autosave file whenever it changes, so that it
// outlives a crash, and the run point beside it: the line the run was at and,
// while a run goes on, the record of the line in progress. It keeps the
// account of the files of the operator's work that could not be written.
class Autosave : public QObject
{
    Q_OBJECT

public:
    // lines is the schedule as shown; the engine says where the run is, the
    // history what the line in progress is.
    Autosave(const QList<ScheduleEdit *> &lines, Exec *exec, RunHistory *history,
             QObject *parent = nullptr);
    // The session ends as it should: the next one has nothing to recover.
    ~Autosave() override;

    // The last session went without ending (killed, a crash, the power): its
    // autosave is worth offering. A session that ended left it behind as it
    // had it, its generated names and all, and is not offered.
    bool lastSessionLeftOpen() const { return m_lastSessionOpen; }
    // The schedule file the autosaved schedule came from, as the last
    // session left it: a restore shows it, not the autosave.
    QString lastSource() const { return m_lastSource; }
    // path was loaded or saved: the schedule shown now comes from it.
    void rememberSource(const QString &path);

    // AUTOSAVE_FILE, or autosave.csv in the program's data directory.
    static QString filePath();
    void setEnabled(bool on);
    // Written at the next turn of the event loop; while a run goes on, no
    // sooner than minWriteGapMs after the last write, never a change left
    // out.
    void scheduleChanged();
    // Fields of lines changed: written no sooner than minWriteGapMs after the
    // last write (an operator typing is many changes), never left out.
    void linesEdited();
    static constexpr int minWriteGapMs = 2000;
    // What the autosave file holds; empty when there is none, or when it is
    // refused (said in the log).
    QByteArray read();
    // The schedule as the schedule file would hold it.
    QByteArray scheduleText() const;

    void saveRunPoint();
    // A line in progress left by a program that went is recorded first.
    void recordLineLeftOpen();
    // The line the autosaved run was at, when the restored schedule holds it
    // (-1: none); the engine resumes "from here" there.
    int restoreRunPoint();
    bool hasResumePoint() const { return m_restoredPoint >= 0; }

    // The history could not be written: message is the operator's line,
    // said in red, and the failure goes to the account.
    void historyFailed(const QString &message, const QString &error);
    const WriteFailures &writeFailures() const { return m_writeFailures; }

signals:
    void log(const QString &msg, const QColor &c);

public slots:
    void write();

private:
    void writeWithin(bool spaced);
    void writeRunPoint(const RunPoint &point);

    const QList<ScheduleEdit *> &m_lines;
    // The lines' revisions as last written, and where: what is written
    // again unchanged (a run's line ends change nothing of its lines) is not.
    QList<quint64> m_written;
    QString m_writtenTo;
    Exec *m_exec = nullptr;
    RunHistory *m_history = nullptr;
    Csv *m_csv = nullptr;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_sinceWrite;
    bool m_on = true;
    WriteFailures m_writeFailures;
    int m_restoredPoint = -1;
    QString m_sessionMark; // beside the autosave while a session runs
    bool m_lastSessionOpen = false;
    QString m_lastSource;
};
