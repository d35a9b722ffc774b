#pragma once

#include "exec/ChangeRules.h"
#include "exec/LineDuration.h"
#include "exec/RunLearning.h"
#include "exec/PromptType.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

class QSettings;
class ScheduleLine;

// Expected durations of schedule lines and of whole runs, the progress of a
// run and the steps it will need the operator for. A line's estimate has two
// parts: its preparation (the overheads of what the engine changes before it,
// ChangeRules, one overhead every line has and the dark measurement) and its
// measurement (LineDuration), each times its learned factor (RunLearning).
// Planning reads the lines as values.
class RunPlanner
{
    Q_DECLARE_TR_FUNCTIONS(RunPlanner)

public:
    // Seconds of the beamline's work around a measurement.
    struct Overheads
    {
        double mono = 10; // monochromator to the line's start energy
        double holder = 10; // sample holder to the line's position
        double mode = 60; // one optics or gas mode change
        double line = 5; // commands and waits every line has
        // RUN_OVERHEAD_MONO_S, RUN_OVERHEAD_HOLDER_S, RUN_OVERHEAD_MODE_S and
        // RUN_OVERHEAD_LINE_S; a value that is not a number of at least 0
        // keeps the default.
        static Overheads fromConfig();
    };

    // The mode changers as the engine will find them.
    struct Changers
    {
        bool opticsPresent = false;
        bool opticsManageAll = false;
        bool gasPresent = false;
        bool gasManageAll = false;
    };

    struct LinePlan
    {
        int index = -1; // in the schedule list
        LineDuration::ScanKind kind = LineDuration::Quick;
        ChangeRules::Changes changes;
        bool gasByOperator = false;
        bool opticsByOperator = false;
        // Before learning.
        double preparationSeconds = 0;
        double measurementSeconds = 0;
        double seconds = 0; // expected, learned factors applied
        double startOffset = 0; // from the start of the plan's first line
    };

    // What the plan takes from a line: read once, planned from as often as
    // the run moves, until the line changes.
    struct LineFacts
    {
        bool exec = false;
        LineDuration::ScanKind kind = LineDuration::Quick;
        ChangeRules::Setting setting;
        double measurementSeconds = 0;
        double darkSeconds = 0;
        // What changes from the checked line before, once link() said it.
        bool linked = false;
        ChangeRules::Changes afterPrevious;

        bool sameAs(const LineFacts &other) const;
    };

    struct ManualStep
    {
        int index = -1; // in the schedule list
        PromptType type = PromptType::GasModePrompt;
        QDateTime at;
    };

    struct Progress
    {
        int lineNo = 0; // "line N of M"
        int lineCount = 0;
        double fraction = 0; // of the running line, 0 to 1
        double remainingSeconds = 0; // of the whole run
        QDateTime nextLineStart;
        QDateTime finish;
    };

    // settings keeps the learned figures between runs (see RunLearning).
    explicit RunPlanner(QSettings *settings = nullptr);

    void setOverheads(const Overheads &overheads) { m_overheads = overheads; }
    const Overheads &overheads() const { return m_overheads; }
    void setChangers(const Changers &changers) { m_changers = changers; }
    const Changers &changers() const { return m_changers; }
    RunLearning &learning() { return m_learning; }

    // The lines a run from list index from on measures, in order: the
    // checked ones, the first compared with before (what the run set last;
    // null when the run begins there), each later one with the checked line
    // before it.
    QList<LinePlan> plan(const QList<ScheduleLine> &lines, int from = 0,
                         const ChangeRules::Setting *before = nullptr) const;
    // The same from the facts of the lines.
    QList<LinePlan> plan(const QList<LineFacts> &lines, int from = 0,
                         const ChangeRules::Setting *before = nullptr) const;
    static LineFacts factsOf(const ScheduleLine &line);
    // Each checked line's changes from the checked line before it, kept in
    // its facts: plans from them compare only their first line.
    static void link(QList<LineFacts> *lines);
    // Unlearned seconds from the line's beginning to the start of its
    // measurement (the dark measurement included).
    double preparationSeconds(const ScheduleLine &line, const ChangeRules::Changes &changes) const;

    // A line of the plan was measured to its end: preparationSeconds from
    // its beginning to the start of its measurement, operatorSeconds of them
    // spent waiting for the operator's OK, then measurementSeconds to its
    // end. The lines still to run are corrected.
    void lineMeasured(const LinePlan &line, double preparationSeconds, double measurementSeconds,
                      double operatorSeconds = 0);

    static double totalSeconds(const QList<LinePlan> &plan);
    // The plan's changes that need the operator, in the engine's order (gas
    // before optics), at the wall-clock time their line will begin, the plan's
    // first line beginning at firstStart.
    static QList<ManualStep> manualSteps(const QList<LinePlan> &plan, const QDateTime &firstStart);
    // plan: the run's plan (from the line it began with); the line of list
    // index runningIndex has run for elapsedSeconds.
    static Progress progress(const QList<LinePlan> &plan, int runningIndex, double elapsedSeconds,
                             const QDateTime &now);

    // "1:05:09": hours, minutes and seconds, rounded to the second.
    static QString durationText(double seconds);
    // The whole seconds durationText shows.
    static qint64 shownSeconds(double seconds);
    // "gas change for line 7 at about 01:20"; the date is added when it is not today's.
    static QString stepText(const ManualStep &step, const QDateTime &now);
    // "next manual step: ...", or that there is none.
    static QString nextStepText(const QList<ManualStep> &steps, const QDateTime &now);

private:
    LinePlan linePlan(const LineFacts &line, int index, const ChangeRules::Changes &c) const;

    Overheads m_overheads;
    Changers m_changers;
    RunLearning m_learning;
};
