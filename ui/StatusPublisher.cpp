/*
 * Gathers the state of the engine, prompts, log and schedule into a StatusSnapshot and emits it.
 * The signals don't build it themselves: they note what changed and call soon(), whose timer leads
 * to one publish(). That fills the run's part anew, while the schedule's lines are read if
 * m_linesDue is set and otherwise carried over from the last snapshot. A request for the schedule
 * sets m_linesWanted, which the next tick turns into m_linesDue.
 */
#include "ui/StatusPublisher.h"

#include "client/ConnectStat.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "exec/RunHistory.h"
#include "lines/ScheduleEdit.h"
#include "schedule/TargetRules.h"
#include "ui/Body.h"
#include "ui/LogArea.h"
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"

#include <QTimer>

StatusPublisher::StatusPublisher(Body *body, QObject *parent)
    : QObject(parent)
    , m_body(body)
{
    // With interval 0 it fires once the event loop is free again, and a restart while it is
    // pending still gives one shot. Twenty log messages handled in one go thus cost one snapshot.
    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    m_soon->setInterval(0);
    connect(m_soon, &QTimer::timeout, this, &StatusPublisher::publish);
    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, [this] { soon(m_linesWanted); });
    m_tick->start();

    Exec *exec = body->engine();
    // The engine may begin its first line before this hears of the start:
    // lines begun are only ever replaced, by the index they began at.
    connect(body, &Body::startExec, this, [this] {
        m_ran = true;
        soon(true);
    });
    connect(exec, &Exec::executing, this, [this] { soon(true); });
    connect(exec, &Exec::lineEnded, this, [this] { soon(true); });
    connect(exec, &Exec::finished, this, [this] { soon(true); });
    connect(exec, &Exec::currentStage, this, [this](const QString &stage) {
        m_stage = stage;
        soon(false);
    });
    connect(body->prompts(), &Prompter::stat, this, &StatusPublisher::noticedPrompts);
    connect(body->logWindow(), &LogArea::shown, this, &StatusPublisher::noticedLog);
    // Fills snapshot() before the constructor returns. m_linesDue starts as true, so the lines are
    // in it.
    publish();
}

// Can raise m_linesDue but not lower it: a log message after a line's end must not cancel the
// reading of the lines.
void StatusPublisher::soon(bool withLines)
{
    m_linesDue = m_linesDue || withLines;
    m_soon->start();
}

// The message's colour is the source of its level. A 51st entry pushes out the oldest.
void StatusPublisher::noticedLog(const QString &msg, const QColor &c)
{
    m_log.append({m_clock(), StatusSnapshot::levelOf(c.red(), c.green(), c.blue()), msg});
    if (m_log.size() > logLines)
        m_log.removeFirst();
    soon(false);
}

// The time is that of the first prompt in an unbroken row: going from one to two keeps it, and
// falling to zero clears it.
void StatusPublisher::noticedPrompts(int count)
{
    if (count == 0)
        m_promptSince = QDateTime();
    else if (!m_promptSince.isValid())
        m_promptSince = m_clock();
    soon(false);
}

void StatusPublisher::publish()
{
    StatusSnapshot s;
    s.now = m_clock();
    fillRun(s);
    if (m_linesDue)
        fillLines(s);
    else
        s.lines = m_snapshot.lines;
    // Must come before m_linesDue is reset. The wish is met only if the lines were read just now;
    // after a publish without them it waits for the tick.
    m_linesWanted = m_linesWanted && !m_linesDue;
    m_linesDue = false;
    s.log = m_log;
    m_snapshot = s;
    emit published(m_snapshot);
}

void StatusPublisher::fillRun(StatusSnapshot &s) const
{
    const Exec *exec = m_body->engine();
    const QList<Prompt *> &prompts = m_body->prompts()->prompts();
    // Before the first run the state stays at the snapshot's default. m_ran isn't cleared again,
    // so between runs the end of the last one shows.
    if (exec->isRunning())
        s.state
            = prompts.isEmpty() ? StatusSnapshot::State::Running : StatusSnapshot::State::Waiting;
    else if (m_ran)
        s.state = exec->runEnd() == Exec::RanToEnd ? StatusSnapshot::State::Finished
                                                   : StatusSnapshot::State::Stopped;
    s.stoppedByFault = !exec->isRunning() && m_ran && exec->runEnd() == Exec::EndedByFault;

    const RunInfo *info = m_body->runInfo();
    const RunPlanner::Progress &figures = info->figures();
    auto *line = exec->isRunning() ? qobject_cast<ScheduleEdit *>(exec->currentLine()) : nullptr;
    s.lineCount = figures.lineCount;
    if (line && figures.lineNo > 0) {
        s.lineNo = figures.lineNo;
        // indexOf() gives -1 for a line that isn't in the schedule, which makes 0 here; the first
        // line gives 1.
        s.runningLine = int(m_body->schedule().indexOf(line)) + 1;
        s.sample = line->sampleId();
        s.element = line->targetAtom().name;
        s.edge = TargetRules::edgeName(line->edgeNo());
        s.stage = m_stage;
        s.fraction = figures.fraction;
        s.finish = figures.finish;
        s.remainingSeconds = figures.remainingSeconds;
    }
    if (exec->isRunning() && !prompts.isEmpty()) {
        s.waitingFor = prompts.first()->PromptMsg->text();
        s.waitingSince = m_promptSince;
    }
    s.nextStep = info->nextStep();

    switch (m_body->client()->connectStat()->state()) {
    case ConnectStat::Connected:
        s.server = StatusSnapshot::Link::Connected;
        break;
    case ConnectStat::Connecting:
        s.server = StatusSnapshot::Link::Connecting;
        break;
    default:
        break;
    }
    s.target = m_body->targetUnit()->ready;
    s.optics = m_body->opticsChanger()->ready;
    s.gas = m_body->gasChanger()->ready;
}

// Appends, so s.lines must come in empty. The running line is tested before the record, so a line
// run again shows "running" and not its former outcome.
void StatusPublisher::fillLines(StatusSnapshot &s) const
{
    const Exec *exec = m_body->engine();
    const QObject *running = exec->isRunning() ? exec->currentLine() : nullptr;
    const QList<ScheduleEdit *> &lines = m_body->schedule();
    // The main window's record: kept by the line wherever it moves, and gone
    // with the line.
    const QHash<ScheduleEdit *, Exec::LineOutcome> &outcomes = m_body->outcomes();
    s.lines.reserve(lines.size());
    for (int i = 0; i < lines.size(); i++) {
        ScheduleEdit *line = lines.at(i);
        StatusSnapshot::Line l;
        l.no = i + 1;
        l.exec = line->isChecked();
        l.holder = line->holder();
        l.sample = line->sampleId();
        l.element = line->targetAtom().name;
        l.edge = TargetRules::edgeName(line->edgeNo());
        l.dataFile = line->dataFile();
        l.expected = line->expectedText();
        const auto it = outcomes.constFind(line);
        if (line == running)
            l.outcome = QStringLiteral("running");
        else if (it != outcomes.constEnd())
            l.outcome = RunHistory::outcomeKey(it.value());
        s.lines.append(l);
    }
}
