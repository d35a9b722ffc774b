#pragma once

#include "exec/Exec.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ScheduleLine;

// How a run ended, for whoever runs the program from a script: the checked
// lines the run set out to measure (from the line it began at), how each
// line it began ended, and from that an exit status and one summary line.
class RunSummary : public QObject
{
    Q_OBJECT

public:
    // What the program returns with -exit-when-done.
    enum Status {
        AllMeasured = 0, // every checked line measured
        Fault = 1, // ended early: a peer went away, the run stopped itself
        NotStarted = 2,
        NotAllMeasured = 3, // reached its end, some lines not measured
        OperatorStop = 4,
    };
    Q_ENUM(Status)

    // lines: the schedule as the engine walks it.
    RunSummary(Exec *engine, std::function<QList<ScheduleLine>()> lines, QObject *parent = nullptr);

    static int checkedLines(const QList<ScheduleLine> &lines, int from);

    // No run began: it was not started (NotStarted), or there was nothing to
    // measure (NotAllMeasured with toMeasure 0).
    void noRun(Status status, int toMeasure);

    // Of the last run, once it ended.
    Status status() const { return m_status; }
    // "run ended: 4 of 5 lines measured; line 2 start error (No beam)"
    QString text() const;
    // Lines of the last run that ended so.
    int count(Exec::LineOutcome outcome) const;
    // Checked lines the last run set out to measure and did not begin.
    int notBegun() const { return m_toMeasure - m_measured - int(m_missed.size()); }

signals:
    // A run ended; status() and text() tell how.
    void ended();

private:
    struct Missed
    {
        int idx = 0;
        Exec::LineOutcome outcome = Exec::Measured;
        QString reason;
    };

    void lineBegun(int idx);
    void noticedLineEnded(int idx, Exec::LineOutcome outcome, const QString &reason);
    void noticedExecFinished();
    void reset(int toMeasure);

    Exec *m_engine = nullptr;
    std::function<QList<ScheduleLine>()> m_lines;
    bool m_inRun = false;
    Status m_status = NotStarted;
    int m_toMeasure = 0;
    int m_measured = 0;
    QList<Missed> m_missed;
};
