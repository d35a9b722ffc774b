#pragma once

#include "exec/ChangeRules.h"
#include "exec/PromptType.h"
#include "exec/RunFlags.h"
#include "schedule/LineSource.h"
#include "xray/aAtom.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QTimer;
class SUMChanger;
class SUTarget;
class Varlo;

// One debug line per tick while the engine waits; silence it with
// QT_LOGGING_RULES="orvidian.exec.busy=false".
Q_DECLARE_LOGGING_CATEGORY(lcExecBusy)

// Carries out a run: walks the schedule lines one after another and drives
// the measurement program (and the mode changers) through the stages of each
// line, polling every 10 ms until the status flags say that nothing is moving,
// measuring or changing any more. The lines are the schedule's objects that
// are LineSources; each stage reads its line's value afresh.
class Exec : public QObject
{
    Q_OBJECT

public:
    enum ResumeMode { FromHere = 0, FromInit = 1, FromNext = 2 };
    Q_ENUM(ResumeMode)
    // How a line of the run ended; the first failure of a line is what it keeps.
    enum LineOutcome { Measured = 0, StartFailed = 1, HolderFailed = 2, Stopped = 3, Failed = 4 };
    Q_ENUM(LineOutcome)
    // How the last run ended, for whoever reports it after finished().
    enum RunEnd { RanToEnd = 0, StoppedByOperator = 1, EndedByFault = 2 };
    Q_ENUM(RunEnd)

    explicit Exec(QObject *parent = nullptr);
    ~Exec() override;

    // What the run waits on; the status panels show it.
    RunFlags *flags() { return &m_flags; }
    const RunFlags *flags() const { return &m_flags; }

    bool isRunning() const { return m_running; }
    int execP() const { return m_execP; }
    int stage() const { return int(m_stage); }
    bool firstMeas() const { return m_firstMeas; }
    int blockNum() const { return m_blockNum; }
    int pendingPrompts() const { return m_pendingPrompts; }
    RunEnd runEnd() const { return m_runEnd; }
    // The line the run is on (or was on when it stopped); null before a run
    // and once that line is gone.
    QObject *currentLine() const { return m_current; }
    // What the run set on the beamline for the line it measured before the
    // current one; null while the current line is the run's first.
    const ChangeRules::Setting *settingBefore() const
    {
        return m_before ? &m_before->setting : nullptr;
    }
    QString stageName(int n) const;
    // Where a resume "from here" begins, for a schedule restored after the
    // program ended in the middle of a run. Ignored while running.
    void setResumePoint(int execP);

    Q_INVOKABLE bool onErrExecNext() const { return m_onErrExecNext; }

    // True while any wait condition holds; writes them all to lcExecBusy.
    bool isBusy() const;
    // Optics mode the line needs; empty when the configuration defines none.
    QString opticsModeName(LineSource *line) const;
    // "E name Z edge n" of an element and edge, what the gas changer is told.
    static QString gasModeText(const aAtom &a, int n);
    // The two lines written in red at every line to trace the monochromator's
    // and the holder's positions ("ExecP = 3, new Start = ..."): routine, not
    // a problem.
    static bool isMoveTrace(const QString &msg)
    {
        return msg.startsWith(QLatin1String("ExecP = "));
    }

signals:
    void execNext();
    void newPrompt(const QString &msg, PromptType pType);
    void finished(bool ok);
    void executing(int step);
    void log(const QString &msg, const QColor &color);
    void currentStage(const QString &stage);
    // reason: why a line that was not measured failed, as the program or
    // the engine said it; empty for a measured line.
    void lineEnded(int idx, Exec::LineOutcome outcome, const QString &reason = QString());
    // The measurement program was told to start measuring line idx.
    void measurementStarted(int idx);
    // The run ended: the prompts it posted ask for nothing any more.
    void promptsWithdrawn();

public slots:
    void startOneSchedule();
    void oneScheduleFinished();
    void changeSetupOpticsMode(const QString &nMode, const QString &oMode);
    void changeSetupGasMode(aAtom na, aAtom oa, int nCore, int oCore);

private slots:
    void ticExec();

public slots:
    void setErrStartingXAFSMeas(bool f, const QString &msg);
    void setErrSHolderMove(bool f, const QString &msg);
    void setReceivedBlockNum(int blockNum);
    void setup(Varlo *s, SUTarget *target, SUMChanger *oMChanger, SUMChanger *gMChanger);
    void start(Exec::ResumeMode mode, const QList<QObject *> &ss);
    void stop(bool ok);
    void noticedPrompterStat(int count);
    void noticedPromptOk(PromptType pType);
    void setOnErrExecNext(bool onErrExecNext);
    // The schedule as it is shown now. Lines taken out are not run, and the
    // current line is followed wherever it now stands.
    void followLines(const QList<QObject *> &ss);

public:
    // The same for a list of the lines' own type.
    template<class Line> void start(Exec::ResumeMode mode, const QList<Line *> &ss)
    {
        start(mode, objectsOf(ss));
    }
    template<class Line> void followLines(const QList<Line *> &ss) { followLines(objectsOf(ss)); }
    template<class Line> static QList<QObject *> objectsOf(const QList<Line *> &ss)
    {
        return QList<QObject *>(ss.cbegin(), ss.cend());
    }

private:
    // The stages of a line, in the order the engine performs them.
    enum class Stage {
        Initialize,
        SelectingEdge,
        MoveMonoAndHolder,
        SelectingMode,
        SettingFileName,
        SettingBlocks,
        SettingMeasTime,
        MeasuringDark,
        InMeas,
        OneMeasEnd,
        NotInExec
    };
    // What a stage does and where it goes; run returns false when it has
    // moved the run on by itself (or it waits), which ends the tick.
    struct StageStep
    {
        Stage stage;
        bool (Exec::*run)(LineSource *cur);
        Stage next;
        bool endsTick;
    };
    static const StageStep *stepOf(Stage stage);

    // What a line left the beamline at, for the next line to compare with.
    struct LineSetting
    {
        ChangeRules::Setting setting;
        aAtom atom;
        QString startShown; // first node's position as the operator sees it
    };

    void connectTarget();
    void connectChanger(SUMChanger *changer, ChangerFlags *flags);
    void fillStageNames();
    void send(const QString &cmd);
    // A present changer is told the mode; the operator is asked unless the
    // changer carries out the whole change by itself.
    void requestModeChange(SUMChanger *changer, ChangerFlags *flags, const QString &mode,
                           PromptType pType, const QString &oldMode);
    // What the operator is asked: "Should be" on a run's first line,
    // "Should Change" later; assisted when a changer takes part.
    static QString promptText(PromptType type, bool first, bool assisted, const QString &from,
                              const QString &to);

    bool takeBlockFile(LineSource *cur);
    bool stageInitialize(LineSource *cur);
    bool stageSelectEdge(LineSource *cur);
    bool stageMove(LineSource *cur);
    bool stageScanMode(LineSource *cur);
    bool stageFileName(LineSource *cur);
    bool stageBlocks(LineSource *cur);
    void sendUserBlocks(const ScheduleLine &line);
    bool stageMeasTime(LineSource *cur);
    bool stageDark(LineSource *cur);
    bool stageStart(LineSource *cur);
    bool stageEnd(LineSource *cur);
    // On to the line after the current one, or to the one that took its place.
    void advance();
    bool changeStartOverdue();
    void lineLost(int idx);
    // The run cannot go on: the line is marked failed and the run stops.
    void abortRun(const QString &reason);
    void recordOutcome(LineOutcome outcome, const QString &logText, const QColor &color,
                       const QString &reason = QString());
    void finishRun(bool ok, RunEnd end);
    void connectLosses();
    void changerLost(SUMChanger *changer, const QString &reason);

    Varlo *m_varlo = nullptr;
    SUTarget *m_target = nullptr;
    SUMChanger *m_oMChanger = nullptr;
    SUMChanger *m_gMChanger = nullptr;
    RunFlags m_flags;
    // Guarded: a line deleted during a run stops the run instead of crashing it.
    QList<QPointer<QObject>> m_ss;
    int m_execP = 0;
    Stage m_stage = Stage::Initialize;
    QMap<int, QString> m_stageNames;
    bool m_firstMeas = false;
    bool m_running = false;
    int m_blockNum = 1;
    QTimer *m_tickTimer = nullptr;
    bool m_onErrExecNext = false;
    int m_pendingPrompts = 0;
    RunEnd m_runEnd = RanToEnd;
    QPointer<QObject> m_current;
    // Said once per run or per line, not once per tick.
    bool m_toldNoOpticsMode = false;
    bool m_toldBlockDefWait = false;
    // The line of m_execP has been begun and has no outcome yet.
    bool m_lineOpen = false;
    bool m_lineFailed = false;
    // A changer that was told to change for the current line and has not
    // reported the end of that change yet.
    QList<SUMChanger *> m_changing;
    QList<SUMChanger *> m_seenChanging;
    // Changers that make the whole change themselves: the run waits until
    // each has reported its change begun and ended.
    QList<SUMChanger *> m_awaited;
    QElapsedTimer m_changeAsked;
    qint64 m_changeStartTimeoutMs = 10000;
    // The line the run measured last, and that setting as the current line
    // found it when it began; empty at the start of every run.
    std::optional<LineSetting> m_last;
    std::optional<LineSetting> m_before;
    LineSetting m_building; // the current line's, set in stages 0 and 2
    // The current line was taken out of the schedule; m_execP is where it was.
    bool m_currentGone = false;
    int m_begunAt = -1; // list index the current line began at
};
