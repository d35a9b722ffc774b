/*
 * Keeps the tally of a run from three signals of the engine. The first line executing opens the
 * run and fixes how many lines it set out to measure, each line's end adds to the measured count
 * or to the missed list, and finished turns the tally into a status and emits ended(). The figures
 * stay readable until a later run or noRun() replaces them.
 */
#include "exec/RunSummary.h"

#include "exec/RunHistory.h"
#include "net/PrintableText.h"
#include "schedule/ScheduleLine.h"

#include <utility>

RunSummary::RunSummary(Exec *engine, std::function<QList<ScheduleLine>()> lines, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_lines(std::move(lines))
{
    connect(engine, &Exec::executing, this, &RunSummary::lineBegun);
    connect(engine, &Exec::lineEnded, this, &RunSummary::noticedLineEnded);
    connect(engine, &Exec::finished, this, &RunSummary::noticedExecFinished);
}

int RunSummary::checkedLines(const QList<ScheduleLine> &lines, int from)
{
    int n = 0;
    // A negative from counts from the top of the list; one past its end gives 0.
    for (int i = qMax(0, from); i < lines.size(); i++) {
        if (lines.at(i).exec)
            n++;
    }
    return n;
}

void RunSummary::reset(int toMeasure)
{
    m_toMeasure = toMeasure;
    m_measured = 0;
    m_missed.clear();
}

void RunSummary::noRun(Status status, int toMeasure)
{
    m_inRun = false;
    reset(toMeasure);
    m_status = status;
}

// The engine skips unchecked lines first: the run's first line is the first
// checked one from where it began.
void RunSummary::lineBegun(int idx)
{
    // Later lines of the same run must not start the tally over.
    if (m_inRun)
        return;
    m_inRun = true;
    reset(checkedLines(m_lines(), idx));
}

void RunSummary::noticedLineEnded(int idx, Exec::LineOutcome outcome, const QString &reason)
{
    if (!m_inRun)
        return;
    if (outcome == Exec::Measured)
        m_measured++;
    else // who stopped a run, its summary says first
        m_missed.append({idx, outcome, outcome == Exec::Stopped ? QString() : reason});
}

void RunSummary::noticedExecFinished()
{
    // A run that began no line had no checked line to begin.
    if (!m_inRun)
        reset(0);
    // Cleared before ended() goes out, so that the next line executing opens a new run.
    m_inRun = false;
    switch (m_engine->runEnd()) {
    case Exec::StoppedByOperator:
        m_status = OperatorStop;
        break;
    case Exec::EndedByFault:
        m_status = Fault;
        break;
    case Exec::RanToEnd:
        // A run with nothing to measure is NotAllMeasured, though it missed nothing: 0 of 0 fails
        // the first test.
        m_status = m_toMeasure > 0 && m_missed.isEmpty() && m_measured >= m_toMeasure
            ? AllMeasured
            : NotAllMeasured;
        break;
    }
    emit ended();
}

// Read by scripts: the outcome words are those of the history file.
QString RunSummary::text() const
{
    QString head;
    switch (m_status) {
    case AllMeasured:
    case NotAllMeasured:
        head = tr("run ended");
        break;
    case Fault:
        head = tr("run ended by a fault");
        break;
    case OperatorStop:
        head = tr("run stopped by the operator");
        break;
    case NotStarted:
        head = tr("run not started");
        break;
    }
    QString s = tr("%1: %2 of %3 lines measured").arg(head).arg(m_measured).arg(m_toMeasure);
    if (m_status == NotStarted)
        return s;
    for (const Missed &m : m_missed) {
        s += tr("; line %1 %2").arg(m.idx + 1).arg(RunHistory::outcomeKey(m.outcome));
        if (!m.reason.isEmpty())
            s += tr(" (%1)").arg(printable(m.reason));
    }
    // With 5 lines to measure, 3 measured and 1 missed, 1 was not begun; a figure of 0 or less
    // adds nothing to the text.
    const int notBegun = this->notBegun();
    if (notBegun == 1)
        s += tr("; 1 line not begun");
    else if (notBegun > 1)
        s += tr("; %1 lines not begun").arg(notBegun);
    if (m_toMeasure == 0)
        s += tr("; nothing to measure");
    return s;
}

int RunSummary::count(Exec::LineOutcome outcome) const
{
    // Measured lines are counted but not listed, so the loop below would find none of them.
    if (outcome == Exec::Measured)
        return m_measured;
    int n = 0;
    for (const Missed &m : m_missed)
        n += m.outcome == outcome ? 1 : 0;
    return n;
}
