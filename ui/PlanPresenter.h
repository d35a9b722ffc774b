#pragma once

#include "exec/Exec.h"
#include "exec/RunPlanner.h"
#include "ui/RunTimeline.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSettings>

#include <functional>
#include <memory>

class HistoryWindow;
class Prompter;
class QTimer;
class RunHistory;
class RunInfo;
class SUMChanger;
class ScheduleEdit;

// What the run is expected to take and how far it is: each line's expected
// duration, the run-info row (total, line of lines, progress, finish, the
// manual steps ahead), what a measured line teaches the planner, and the
// history of the lines a run began.
class PlanPresenter : public QObject
{
    Q_OBJECT

public:
    // lines is the schedule as shown; the changers say whether a mode change
    // will need the operator.
    PlanPresenter(const QList<ScheduleEdit *> &lines, Exec *exec, Prompter *prompter,
                  RunHistory *history, SUMChanger *optics, SUMChanger *gas, RunInfo *runInfo,
                  QObject *parent = nullptr);
    ~PlanPresenter() override;

    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }
    // nullptr until History is first asked for.
    HistoryWindow *historyWindow() const { return m_historyWindow.get(); }

    // A run begins (a start or a resume); the engine began the line at list
    // index idx; that line ended.
    void beginRunPlan();
    void lineBegun(int idx);
    void learnFrom(int idx, Exec::LineOutcome outcome);
    // The beamline whose pace the estimates take (see RunLearning).
    void setBeamline(const QString &name);
    // The strip that shows the plan line by line; kept up with every plan.
    void setTimeline(RunTimeline *timeline);

signals:
    // The steps ahead that will need the operator, as the plan sees them now.
    void manualStepsAhead(const QList<RunPlanner::ManualStep> &steps);

public slots:
    // Reads every line afresh and shows the plan.
    void updatePlan();
    // The schedule or the run moved on: the lines read before stand, unless
    // the list itself changed or no run goes on.
    void scheduleChanged();
    // The same at the next turn of the event loop, unless the plan is shown
    // before: a line's end is followed by the next line's start in the same
    // tick of the engine, and that start shows the plan.
    void showPlanSoon();
    void showHistory();
    void noticedPrompterStat(int count);

private:
    // The plan as the lines were last read.
    void showPlan();
    void readAll();
    // Reads line i again; true when what the plan takes from it changed.
    bool readLine(int i, ScheduleLine *value = nullptr);
    // The lines whose revision moved since they were read, at each turn of
    // the timer; the plan is shown again when they changed it, and once a
    // second for the time that goes on.
    void readEdited();
    void relabelLines(const QList<RunPlanner::LinePlan> &plan);
    QList<ScheduleEdit *> runList() const;
    void showManualSteps(const QList<RunPlanner::ManualStep> &steps, const QDateTime &now);
    // Boxes of the lines of plan (indices into lines) one after the other
    // from start, the first running when running is set.
    QList<RunTimeline::Box> boxesOf(const QList<RunPlanner::LinePlan> &plan,
                                    const QList<ScheduleEdit *> &lines, const QStringList &samples,
                                    QDateTime start, bool running, const QDateTime &now) const;
    // What the strip keeps of a line the run ended.
    void noteEnded(int idx, Exec::LineOutcome outcome);
    QList<RunTimeline::Box> runBoxes(const QList<ScheduleEdit *> &shown,
                                     const QList<RunPlanner::LineFacts> &lines,
                                     const QStringList &samples, int idx,
                                     const QList<RunPlanner::LinePlan> &runPlan,
                                     const QDateTime &now) const;

    const QList<ScheduleEdit *> &ss;
    Exec *exec = nullptr;
    Prompter *prompter = nullptr;
    RunHistory *m_history = nullptr;
    SUMChanger *oMChanger = nullptr;
    SUMChanger *gMChanger = nullptr;
    RunInfo *m_runInfo = nullptr;

    // The planner's learned figures, under the program's own organisation.
    QSettings m_settings {QStringLiteral("Orvidian"), QCoreApplication::applicationName()};
    RunPlanner m_planner {&m_settings};
    std::unique_ptr<HistoryWindow> m_historyWindow;
    QTimer *m_planTimer = nullptr;
    // The lines as last read, in the order of m_readOf: reading a line's
    // widgets costs far more than planning from what was read.
    QList<ScheduleEdit *> m_readOf;
    QList<RunPlanner::LineFacts> m_facts;
    QStringList m_samples;
    QList<quint64> m_revisions; // of the lines when read
    QList<qint64> m_shownSeconds; // the expected seconds each line shows; -1: none
    int m_readTurns = 0;
    bool m_planDue = false; // shown at the next turn
    int m_linesBegun = 0; // in this run
    int m_linesBefore = 0; // begun before the current one
    double m_secondsBefore = 0; // their planned seconds
    RunPlanner::LinePlan m_linePlan;
    QDateTime m_lineBegun;
    QDateTime m_measBegun;
    QDateTime m_promptSince;
    double m_operatorSeconds = 0;
    RunTimeline *m_timeline = nullptr;
    QList<RunTimeline::Box> m_boxes; // of the plan shown last
    QList<RunTimeline::Box> m_endedBoxes; // of the lines this run ended
    QPointer<ScheduleEdit> m_begunLine; // the line begun last, until it ends
    struct Begun
    {
        QPointer<ScheduleEdit> line;
        QDateTime at;
        bool ended = false;
        Exec::LineOutcome outcome = Exec::Measured;
    };
    QHash<int, Begun> m_begun; // of the last run, by the list index the engine began them at
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
