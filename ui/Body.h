#pragma once

#include "exec/Exec.h"
#include "exec/RunPlanner.h"
#include "exec/WriteFailures.h"
#include "ui_Body.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AMsg;
class Autosave;
class Csv;
class RunHistory;
class RunInfo;
class RunTimeline;
class LayoutFrame;
class LogArea;
class MChangerCtrl;
class PlanPresenter;
class TargetCtrl;
class WaitBanner;
class Prompter;
class QFileDialog;
class SUMChanger;
class SUTarget;
class ScheduleEdit;
class ScheduleList;
class ScheduleLoader;
class QProgressBar;
class ScheduleOverview;
class Varlo;

// The main window: owns the message-server client, the proxies of the
// remote programs, the engine, the prompts and the log, and the objects that
// keep the schedule list with its cut buffer (ScheduleList), the autosave
// (Autosave) and the run plan (PlanPresenter); it wires them together and
// runs the start, resume and stop controls.
class Body : public QFrame, public Ui::Body
{
    Q_OBJECT

public:
    explicit Body(QWidget *parent = nullptr);
    ~Body() override;

    const QList<ScheduleEdit *> &schedule() const { return ss; }
    const QList<ScheduleEdit *> &cutLines() const;
    Exec *engine() const { return exec; }
    Varlo *client() const { return varlo; }
    SUTarget *targetUnit() const { return target.get(); }
    SUMChanger *opticsChanger() const { return oMChanger.get(); }
    SUMChanger *gasChanger() const { return gMChanger.get(); }
    LogArea *logWindow() const { return logArea.get(); }
    LayoutFrame *cutBufferWindow() const;
    TargetCtrl *targetPanel() const { return m_targetPanel; }
    MChangerCtrl *opticsPanel() const { return m_opticsPanel; }
    MChangerCtrl *gasPanel() const { return m_gasPanel; }
    Prompter *prompts() const { return prompter.get(); }
    QFileDialog *scheduleDialog();

    // The data file names generated at start read the clock through this.
    void setClock(const std::function<QDateTime()> &clock);
    // Loads a schedule file as the Load button does; false, with the reason
    // in *why, when it could not be read.
    // A long schedule goes on loading after the call, in slices: see
    // isLoading() and whenLoaded().
    bool loadScheduleFile(const QString &fname, QString *why = nullptr);
    bool isLoading() const;
    // Calls then once no load is running: at once, or when the load ends
    // (unless context is gone by then).
    void whenLoaded(QObject *context, const std::function<void()> &then);
    QProgressBar *loadProgress() const { return m_loadBar; }

    // The schedule is written to the autosave file whenever it changes, so
    // that it outlives a crash; the run's line goes to a file beside it.
    QString autosavePath() const;
    void setAutosave(bool on);
    // What the autosave file holds; empty when there is none, or when it is
    // refused (said in the log).
    QByteArray readAutosave();
    // The schedule as the schedule file would hold it.
    QByteArray scheduleText() const;
    // Loads the autosaved schedule (Clear on Load) and the line its run was at.
    void restoreAutosave();
    bool hasResumePoint() const;
    // The last session went without ending, so its autosave may be restored.
    bool lastSessionLeftOpen() const;

    RunInfo *runInfo() const { return m_runInfo; }
    RunTimeline *timeline() const { return m_timeline; }
    PlanPresenter *plan() const { return m_plan.get(); }
    ScheduleList *scheduleList() const { return m_list.get(); }
    RunHistory *history() const { return m_history; }
    ScheduleOverview *overview() const { return m_overview; }
    // How the lines of the runs so far ended.
    const QHash<ScheduleEdit *, Exec::LineOutcome> &outcomes() const { return m_outcomes; }
    // The files of the operator's work that could not be written.
    const WriteFailures &writeFailures() const;

public slots:
    // Save: into the schedule file the field names, or where the operator
    // says when it names none (or the autosave).
    void saveScheduleAgain();

signals:
    void closed();
    void startExec(Exec::ResumeMode mode, QList<ScheduleEdit *> ss);
    void stopExec(bool ok);
    void log(const QString &msg, const QColor &c);
    void log(const QString &msg);
    // The steps ahead that will need the operator, as the plan sees them now.
    void manualStepsAhead(const QList<RunPlanner::ManualStep> &steps);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void saveSchedule();
    void loadSchedule();
    void scheduleFileSelected(const QString &fname);
    void varloIsReady();
    QString beamlineName() const;
    void anyAsk(const AMsg &msg);
    void anyAns(const AMsg &msg);
    void anyEvent(const AMsg &msg);
    void evConnected(const AMsg &msg);
    void evDisconnected(const AMsg &msg);
    void ansListNodes(const AMsg &msg);
    void startMeas();
    void stopMeas();
    void resumeMeas();
    void noticedExecFinished(bool ok);
    void noticedExecuting(int idx);
    void noticedCurrentExecStage(const QString &stage);
    void noticedLineEnded(int idx, Exec::LineOutcome outcome);
    void checkSchedule();

private:
    void createParts();
    void setupLogAndClient();
    void createProxies();
    void connectRunControls();
    void connectDisplayOptions();
    void showAbout();
    void showResumePlan();
    void showWait(int prompts);
    void showCheckSummary();
    void setupFileDialog();
    void connectPrompts();

    // A line's colour outside of its run: its outcome, or none.
    QColor restingColour(ScheduleEdit *line) const;
    void setGoLook(const QString &caption, const QColor &colour);

    bool checkStartConditions(const QHash<QString, QDateTime> &measured);
    QStringList checkEveryLine(const QHash<QString, QDateTime> &measured);
    // measured: the data files the history shows measured into, and when.
    void addScheduleWarnings(const QHash<QString, QDateTime> &measured);
    void reportStartError(const QString &msg);
    void prepareStart(Exec::ResumeMode mode, const QHash<QString, QDateTime> &measured);
    int runsFrom(Exec::ResumeMode mode) const;
    void giveDataFileNames(int from, const QHash<QString, QDateTime> &measured);
    QString measuredTime(const QDateTime &t) const;
    Exec::ResumeMode resumeMode() const;
    void scheduleChanged();
    // What follows the list without the plan: the engine, the line number
    // shown and the autosave.
    void followSchedule();
    void setupPlanning();
    void setupLoader();
    void finishLoad(int kept, const QString &loaded);
    void restoreRunPoint(const QString &path);
    void onceLoaded(QObject *context, const std::function<void()> &then);

    // The window's parts. The schedule list first: the autosave and the run
    // plan read its lines.
    std::unique_ptr<ScheduleList> m_list;
    const QList<ScheduleEdit *> &ss; // as shown
    std::unique_ptr<QFileDialog> fileDialog;
    Csv *csv = nullptr;
    Exec *exec = nullptr;
    std::unique_ptr<Prompter> prompter;
    std::unique_ptr<LogArea> logArea;
    Varlo *varlo = nullptr;
    std::unique_ptr<SUTarget> target;
    std::unique_ptr<SUMChanger> oMChanger;
    std::unique_ptr<SUMChanger> gMChanger;
    TargetCtrl *m_targetPanel = nullptr;
    MChangerCtrl *m_opticsPanel = nullptr;
    MChangerCtrl *m_gasPanel = nullptr;

    QString m_scheduleDir;
    bool m_saveMode = false; // the file dialog is choosing where to save

    // The line shown running, and how each line of the run ended.
    QPointer<ScheduleEdit> m_runningLine;
    QPointer<ScheduleEdit> m_stoppedLine; // by the operator's Stop
    bool m_stoppedMeasuring = false;
    QLabel *m_resumeSays = nullptr;
    WaitBanner *m_waitBanner = nullptr;
    QPushButton *m_checkSays = nullptr; // made at the first check
    QPointer<ScheduleEdit> m_firstConcerned;
    QHash<int, QPointer<ScheduleEdit>> m_begunLines; // by the index they began at
    QHash<ScheduleEdit *, Exec::LineOutcome> m_outcomes;
    std::unique_ptr<Autosave> m_autosave;
    RunInfo *m_runInfo = nullptr;
    RunTimeline *m_timeline = nullptr;
    RunHistory *m_history = nullptr;
    std::unique_ptr<PlanPresenter> m_plan;
    ScheduleLoader *m_loader = nullptr;
    QProgressBar *m_loadBar = nullptr;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    ScheduleOverview *m_overview = nullptr;
    QStringList m_fileComments; // the loaded file's leading comments
};
