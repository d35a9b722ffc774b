#include "ui/PlanPresenter.h"

#include "client/SUMChanger.h"
#include "exec/RunHistory.h"
#include "lines/ScheduleEdit.h"
#include "ui/HistoryWindow.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "widgets/LayoutHold.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>

PlanPresenter::PlanPresenter(const QList<ScheduleEdit *> &lines, Exec *engine, Prompter *prompts,
                             RunHistory *history, SUMChanger *optics, SUMChanger *gas,
                             RunInfo *runInfo, QObject *parent)
    : QObject(parent)
    , ss(lines)
    , exec(engine)
    , prompter(prompts)
    , m_history(history)
    , oMChanger(optics)
    , gMChanger(gas)
    , m_runInfo(runInfo)
{
    m_planner.setOverheads(RunPlanner::Overheads::fromConfig());
    connect(m_runInfo->historyButton(), &QPushButton::clicked, this, &PlanPresenter::showHistory);
    connect(prompter, &Prompter::stat, this, &PlanPresenter::noticedPrompterStat);
    connect(exec, &Exec::finished, this, [this] { m_planner.learning().keep(); });
    connect(exec, &Exec::measurementStarted, this, [this] {
        if (m_lineBegun.isValid())
            m_measBegun = m_clock();
    });
    // Estimates follow edits of the lines too: a line whose revision moved
    // is read again at the next turn.
    m_planTimer = new QTimer(this);
    m_planTimer->setInterval(100);
    connect(m_planTimer, &QTimer::timeout, this, &PlanPresenter::readEdited);
    m_planTimer->start();
    updatePlan();
}

PlanPresenter::~PlanPresenter() = default;

QList<ScheduleEdit *> PlanPresenter::runList() const
{
    // A line taken out while it runs still runs, where it stood.
    QList<ScheduleEdit *> lines = ss;
    auto *current = qobject_cast<ScheduleEdit *>(exec->currentLine());
    if (current && !lines.contains(current))
        lines.insert(qBound(0, exec->execP(), int(lines.size())), current);
    return lines;
}
void PlanPresenter::readAll()
{
    m_readOf = ss;
    m_facts.clear();
    m_samples.clear();
    m_revisions.clear();
    m_facts.reserve(ss.size());
    m_samples.reserve(ss.size());
    m_revisions.reserve(ss.size());
    for (const ScheduleEdit *line : ss) {
        ScheduleLine value;
        if (line)
            value = line->line();
        value.exec = line && value.exec;
        m_facts << RunPlanner::factsOf(value);
        m_samples << value.sampleId;
        m_revisions << (line ? line->revision() : 0);
    }
    RunPlanner::link(&m_facts);
    m_shownSeconds = QList<qint64>(ss.size(), -2);
}

bool PlanPresenter::readLine(int i, ScheduleLine *value)
{
    const ScheduleEdit *line = m_readOf.value(i);
    if (!line)
        return false;
    m_revisions[i] = line->revision();
    const ScheduleLine fresh = line->line();
    if (value)
        *value = fresh;
    const RunPlanner::LineFacts facts = RunPlanner::factsOf(fresh);
    const bool sameFacts = facts.sameAs(m_facts.at(i));
    const bool changed = !sameFacts || fresh.sampleId != m_samples.at(i);
    m_samples[i] = fresh.sampleId;
    if (!sameFacts) {
        m_facts[i] = facts;
        RunPlanner::link(&m_facts);
    }
    return changed;
}

void PlanPresenter::readEdited()
{
    // The time goes on: the progress and the finish follow it each second.
    if (++m_readTurns >= 10)
        m_readTurns = 0;
    // Lines that come or go are read when the list says it changed; a list
    // that grows for a while (a long load) is read once a second meanwhile.
    if (m_readOf != ss) {
        if (m_readTurns == 0)
            updatePlan();
        return;
    }
    bool changed = false;
    for (int i = 0; i < m_readOf.size(); i++) {
        const ScheduleEdit *line = m_readOf.at(i);
        if (line && line->revision() != m_revisions.at(i))
            changed = readLine(i) || changed;
    }
    if (changed || m_readTurns == 0)
        showPlan();
}

void PlanPresenter::updatePlan()
{
    readAll();
    showPlan();
}

void PlanPresenter::scheduleChanged()
{
    if (m_readOf != ss || !exec->isRunning())
        readAll();
    showPlan();
}

void PlanPresenter::showPlanSoon()
{
    if (m_planDue)
        return;
    m_planDue = true;
    QTimer::singleShot(0, this, [this] {
        if (m_planDue)
            scheduleChanged();
    });
}

void PlanPresenter::relabelLines(const QList<RunPlanner::LinePlan> &plan)
{
    QList<qint64> shown(ss.size(), -1);
    for (const RunPlanner::LinePlan &p : plan)
        shown[p.index] = RunPlanner::shownSeconds(p.seconds);
    // A line's first estimate adds a label to it, which lays out the schedule.
    const LayoutHold hold(LayoutHold::around(ss.value(0)));
    for (int i = 0; i < ss.size(); i++) {
        if (shown.at(i) == m_shownSeconds.value(i, -2))
            continue;
        ss.at(i)->setExpectedText(shown.at(i) >= 0 ? RunPlanner::durationText(shown.at(i))
                                                   : QStringLiteral("-"));
    }
    m_shownSeconds = shown;
}

void PlanPresenter::showPlan()
{
    m_planDue = false;
    m_planner.setChangers(
        {oMChanger->ready, oMChanger->manageAll, gMChanger->ready, gMChanger->manageAll});
    const QDateTime now = m_clock();
    const QList<RunPlanner::LinePlan> plan = m_planner.plan(m_facts, 0);
    relabelLines(plan);
    if (!exec->isRunning() || !exec->currentLine()) {
        m_runInfo->setTotal(tr("Expected: %1 for %2 lines")
                                .arg(RunPlanner::durationText(RunPlanner::totalSeconds(plan)))
                                .arg(plan.size()));
        m_runInfo->setLine(QString());
        m_runInfo->setFraction(-1);
        m_runInfo->setFinish(QString());
        RunPlanner::Progress idle;
        idle.lineCount = int(plan.size());
        m_runInfo->setFigures(idle);
        m_boxes = boxesOf(plan, ss, m_samples, now, false, now);
        showManualSteps(RunPlanner::manualSteps(plan, now), now);
        return;
    }
    const QList<ScheduleEdit *> shown = runList();
    const int idx = int(shown.indexOf(exec->currentLine()));
    QList<RunPlanner::LineFacts> lines = m_facts;
    QStringList samples = m_samples;
    if (shown.size() != ss.size()) {
        // The running line, taken out of the list, where it stood.
        const ScheduleLine running = shown.at(idx)->line();
        lines.insert(idx, RunPlanner::factsOf(running));
        RunPlanner::link(&lines);
        samples.insert(idx, running.sampleId);
    }
    // The lines begun before count as they were planned; those ahead as the
    // schedule now stands.
    const QList<RunPlanner::LinePlan> runPlan = m_planner.plan(lines, idx, exec->settingBefore());
    const double elapsed = m_lineBegun.isValid() ? m_lineBegun.msecsTo(now) / 1000.0 : 0;
    RunPlanner::Progress g = RunPlanner::progress(runPlan, idx, elapsed, now);
    g.lineNo += m_linesBefore;
    g.lineCount += m_linesBefore;
    m_runInfo->setTotal(
        tr("Expected: %1 for %2 lines")
            .arg(RunPlanner::durationText(m_secondsBefore + RunPlanner::totalSeconds(runPlan)))
            .arg(g.lineCount));
    m_runInfo->setLine(tr("line %1 of %2").arg(g.lineNo).arg(g.lineCount));
    m_runInfo->setFraction(g.fraction);
    m_runInfo->setFigures(g);
    // The wait for the operator goes on the finish as it goes: said, so that
    // a finish that moves is not a surprise.
    const bool waiting = !prompter->prompts().isEmpty();
    // Near the end the minute is too coarse to wait by.
    const bool soon = g.remainingSeconds < 600;
    const QString finish
        = g.finish.toString(soon ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    const QString remaining = RunPlanner::durationText(g.remainingSeconds);
    m_runInfo->setFinish(
        waiting ? tr("finish at about %1, remaining %2 (waiting for you)").arg(finish, remaining)
                : tr("finish at about %1, remaining %2").arg(finish, remaining));
    if (m_timeline)
        m_boxes = m_endedBoxes + runBoxes(shown, lines, samples, idx, runPlan, now);
    const ChangeRules::Setting running = lines.at(idx).setting;
    showManualSteps(
        RunPlanner::manualSteps(m_planner.plan(lines, idx + 1, &running), g.nextLineStart), now);
    // The step that waits is the current one, whatever lies ahead.
    if (waiting)
        m_runInfo->setNextStep(tr("manual step now: line %1 waits for you").arg(g.lineNo));
}

void PlanPresenter::showManualSteps(const QList<RunPlanner::ManualStep> &steps,
                                    const QDateTime &now)
{
    m_runInfo->setNextStep(RunPlanner::nextStepText(steps, now));
    QStringList texts;
    for (const RunPlanner::ManualStep &step : steps)
        texts << RunPlanner::stepText(step, now);
    m_runInfo->setManualSteps(texts);
    emit manualStepsAhead(steps);
    if (!m_timeline)
        return;
    QList<RunTimeline::Marker> markers;
    for (const RunPlanner::ManualStep &step : steps)
        markers.append({step.index, RunPlanner::stepText(step, now), step.at});
    m_timeline->setPlan(m_boxes, markers, now);
}

QList<RunTimeline::Box> PlanPresenter::boxesOf(const QList<RunPlanner::LinePlan> &plan,
                                               const QList<ScheduleEdit *> &lines,
                                               const QStringList &samples, QDateTime start,
                                               bool running, const QDateTime &now) const
{
    QList<RunTimeline::Box> boxes;
    if (!m_timeline)
        return boxes;
    boxes.reserve(plan.size());
    // A line deleted since it ended is gone from here; its address may be
    // another's by now.
    QHash<const ScheduleEdit *, Exec::LineOutcome> outcomes;
    for (const Begun &b : m_begun) {
        if (b.line && b.ended)
            outcomes.insert(b.line, b.outcome);
    }
    // Times of the local clock are slow to add to; the strip shows them local.
    start = start.toUTC();
    // Only a line taken out while it ran makes the lines differ from the list.
    const bool asListed = lines.size() == ss.size();
    for (const RunPlanner::LinePlan &p : plan) {
        const ScheduleEdit *line = lines.value(p.index);
        RunTimeline::Box box;
        box.index = asListed ? p.index : int(ss.indexOf(line));
        box.sample = samples.value(p.index);
        box.start = start;
        box.end = start.addMSecs(qint64(p.seconds * 1000));
        const auto outcome = outcomes.constFind(line);
        if (running && boxes.isEmpty()) {
            box.state = RunTimeline::Running;
            // A line that takes longer than planned pushes the rest on.
            box.end = qMax(box.end, now);
        } else if (outcome != outcomes.constEnd()) {
            box.state = RunTimeline::Ended;
            box.outcome = outcome.value();
        }
        boxes.append(box);
        start = box.end;
    }
    return boxes;
}

// The lines ahead of those this run ended, from the one it said it began
// (running since then) or, between two lines, from the next.
QList<RunTimeline::Box> PlanPresenter::runBoxes(const QList<ScheduleEdit *> &shown,
                                                const QList<RunPlanner::LineFacts> &lines,
                                                const QStringList &samples, int idx,
                                                const QList<RunPlanner::LinePlan> &runPlan,
                                                const QDateTime &now) const
{
    int from = idx;
    if (m_begunLine)
        from = int(shown.indexOf(m_begunLine));
    else if (!m_endedBoxes.isEmpty())
        from = int(shown.indexOf(ss.value(m_endedBoxes.last().index))) + 1;
    if (from < 0)
        from = idx;
    const QList<RunPlanner::LinePlan> plan
        = from == idx ? runPlan : m_planner.plan(lines, from, exec->settingBefore());
    const bool running = m_begunLine && m_lineBegun.isValid();
    return boxesOf(plan, shown, samples, running ? m_lineBegun : now, running, now);
}

void PlanPresenter::setTimeline(RunTimeline *timeline)
{
    m_timeline = timeline;
    updatePlan();
}

void PlanPresenter::setBeamline(const QString &name)
{
    m_planner.learning().setBeamline(name);
    updatePlan();
}

void PlanPresenter::beginRunPlan()
{
    m_linesBegun = 0;
    m_linesBefore = 0;
    m_secondsBefore = 0;
    m_planner.learning().beginRun();
    m_lineBegun = QDateTime();
    m_endedBoxes.clear();
    m_begun.clear();
}
void PlanPresenter::lineBegun(int idx)
{
    const QDateTime now = m_clock();
    if (m_linesBegun++ > 0)
        m_secondsBefore += m_linePlan.seconds;
    m_linesBefore = m_linesBegun - 1;
    m_lineBegun = now;
    m_measBegun = QDateTime();
    m_operatorSeconds = 0;
    m_promptSince = prompter->prompts().isEmpty() ? QDateTime() : now;
    m_begunLine = ss.value(idx);
    m_begun.insert(idx, {m_begunLine, now, false, Exec::Measured});
    // The line as it begins, for the history and its plan; the others as read.
    if (m_readOf != ss)
        readAll();
    ScheduleLine begun;
    const bool listed = idx >= 0 && idx < m_readOf.size();
    if (listed)
        readLine(idx, &begun);
    const QList<RunPlanner::LinePlan> plan = m_planner.plan(m_facts, idx, exec->settingBefore());
    m_linePlan = plan.isEmpty() ? RunPlanner::LinePlan() : plan.first();
    if (listed)
        m_history->lineBegun(begun, idx);
}

// The engine names a line by where it began; its last word on a line
// counts, as on the line itself.
void PlanPresenter::noteEnded(int idx, Exec::LineOutcome outcome)
{
    const auto it = m_begun.find(idx);
    if (it != m_begun.end() && it->line) {
        Begun &begun = it.value();
        begun.ended = true;
        begun.outcome = outcome;
        RunTimeline::Box ended;
        ended.index = int(ss.indexOf(begun.line));
        ended.sample = begun.line->sampleId();
        // In UTC, as the plan's boxes: the strip compares them all.
        ended.start = begun.at.toUTC();
        ended.end = qMax(begun.at, m_clock()).toUTC();
        ended.state = RunTimeline::Ended;
        ended.outcome = outcome;
        auto same = std::find_if(m_endedBoxes.begin(), m_endedBoxes.end(),
                                 [&](const RunTimeline::Box &b) { return b.index == ended.index; });
        if (same != m_endedBoxes.end())
            *same = ended;
        else
            m_endedBoxes.append(ended);
        if (m_begunLine == begun.line)
            m_begunLine = nullptr;
    }
}

// A measured line teaches the planner how long such lines take here.
void PlanPresenter::learnFrom(int idx, Exec::LineOutcome outcome)
{
    noteEnded(idx, outcome);
    if (outcome != Exec::Measured || m_linePlan.index != idx || !m_measBegun.isValid())
        return;
    const QDateTime now = m_clock();
    noticedPrompterStat(prompter->prompts().size());
    m_planner.lineMeasured(m_linePlan, m_lineBegun.msecsTo(m_measBegun) / 1000.0,
                           m_measBegun.msecsTo(now) / 1000.0, m_operatorSeconds);
}

void PlanPresenter::noticedPrompterStat(int count)
{
    const QDateTime now = m_clock();
    if (m_promptSince.isValid()) {
        m_operatorSeconds += m_promptSince.msecsTo(now) / 1000.0;
        m_promptSince = QDateTime();
    }
    if (count > 0)
        m_promptSince = now;
}

void PlanPresenter::showHistory()
{
    if (!m_historyWindow) {
        m_historyWindow = std::make_unique<HistoryWindow>(m_history->path());
        connect(m_history, &RunHistory::recordWritten, m_historyWindow.get(),
                &HistoryWindow::addRecord);
    }
    m_historyWindow->show();
    m_historyWindow->raise();
}
