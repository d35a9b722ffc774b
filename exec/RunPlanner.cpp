/*
 * Estimates how long the checked lines of a schedule take, when each begins and where the operator
 * is needed. factsOf() draws from a line what the estimate needs, link() compares each checked
 * line with the one before it, and plan() chains the results of linePlan() by their offsets in
 * seconds. manualSteps() and progress() read that plan and turn offsets into clock times.
 * lineMeasured() hands the observed times to m_learning, whose factors scale later plans. Linked
 * facts must go through link() again when lines are moved, checked or altered, as plan() relies on
 * the changes stored in them.
 */
#include "exec/RunPlanner.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "schedule/ScheduleLine.h"

#include <cmath>

namespace {

// A missing, unreadable, negative or infinite setting gives def; 0 is accepted and takes the
// overhead out of the estimate.
double overheadOf(const char *key, double def)
{
    bool ok = false;
    const double x = config.value(QLatin1String(key)).toDouble(&ok);
    return ok && std::isfinite(x) && x >= 0 ? x : def;
}

QDateTime after(const QDateTime &t, double seconds)
{
    return t.addMSecs(qint64(std::llround(seconds * 1000)));
}

} // namespace

RunPlanner::Overheads RunPlanner::Overheads::fromConfig()
{
    const Overheads def;
    Overheads o;
    o.mono = overheadOf("RUN_OVERHEAD_MONO_S", def.mono);
    o.holder = overheadOf("RUN_OVERHEAD_HOLDER_S", def.holder);
    o.mode = overheadOf("RUN_OVERHEAD_MODE_S", def.mode);
    o.line = overheadOf("RUN_OVERHEAD_LINE_S", def.line);
    return o;
}

RunPlanner::RunPlanner(QSettings *settings)
    : m_overheads(Overheads::fromConfig())
    , m_learning(settings)
{
}

// Leaves out linked and afterPrevious, which come from the neighbours: a line that is the same by
// itself may still need link() after a move.
bool RunPlanner::LineFacts::sameAs(const LineFacts &o) const
{
    const ChangeRules::Setting &a = setting;
    const ChangeRules::Setting &b = o.setting;
    return exec == o.exec && kind == o.kind && measurementSeconds == o.measurementSeconds
        && darkSeconds == o.darkSeconds && a.z == b.z && a.edge == b.edge
        && a.opticsMode == b.opticsMode && a.startKeV == b.startKeV && a.holder == b.holder;
}

// Fills what the line alone decides; linked and afterPrevious depend on the neighbours and are set
// by link().
RunPlanner::LineFacts RunPlanner::factsOf(const ScheduleLine &line)
{
    LineFacts f;
    f.exec = line.exec;
    f.kind = LineDuration::kindOf(line);
    f.setting = ChangeRules::settingOf(line);
    f.measurementSeconds = LineDuration::measurementSeconds(line);
    f.darkSeconds = LineDuration::darkSeconds(line);
    return f;
}

void RunPlanner::link(QList<LineFacts> *lines)
{
    const bool opticsDefined = !opticsModes.isEmpty();
    const ChangeRules::Setting *before = nullptr;
    for (LineFacts &line : *lines) {
        // Cleared first, so that a line now unchecked, or now the first checked one, does not keep
        // a comparison from an earlier call.
        line.linked = false;
        if (!line.exec)
            continue;
        if (before) {
            line.afterPrevious = ChangeRules::between(line.setting, before, opticsDefined);
            line.linked = true;
        }
        // Points into the list itself, so the loop must not add or remove lines. Unchecked lines
        // never get here: with A, an unchecked B and C, C is compared with A.
        before = &line.setting;
    }
}

QList<RunPlanner::LinePlan> RunPlanner::plan(const QList<ScheduleLine> &lines, int from,
                                             const ChangeRules::Setting *before) const
{
    QList<LineFacts> facts;
    facts.reserve(lines.size());
    for (const ScheduleLine &line : lines)
        facts << factsOf(line);
    return plan(facts, from, before);
}

QList<RunPlanner::LinePlan> RunPlanner::plan(const QList<LineFacts> &lines, int from,
                                             const ChangeRules::Setting *before) const
{
    const bool opticsDefined = !opticsModes.isEmpty();
    QList<LinePlan> result;
    double offset = 0;
    const ChangeRules::Setting *measuredBefore = before;
    // i remains the position in the whole list, also when the plan starts midway; LinePlan::index
    // and progress() go by it.
    for (int i = qMax(0, from); i < lines.size(); i++) {
        const LineFacts &line = lines.at(i);
        if (!line.exec)
            continue;
        // The first line is compared with what was before the plan; each
        // later one with the checked line before it, as link() did.
        const bool linked = line.linked && !result.isEmpty();
        // A plan from the middle of the schedule ignores the first line's stored link, because
        // what was set before the plan need not be the checked line above it.
        LinePlan p
            = linePlan(line, i,
                       linked ? line.afterPrevious
                              : ChangeRules::between(line.setting, measuredBefore, opticsDefined));
        // Sum of the scaled seconds of the planned lines before: after lines of 100 s and 250 s
        // the third starts at 350.
        p.startOffset = offset;
        offset += p.seconds;
        result << p;
        measuredBefore = &line.setting;
    }
    return result;
}

RunPlanner::LinePlan RunPlanner::linePlan(const LineFacts &line, int index,
                                          const ChangeRules::Changes &c) const
{
    LinePlan p;
    p.index = index;
    p.kind = line.kind;
    p.changes = c;
    p.gasByOperator
        = c.gas && ChangeRules::needsOperator(m_changers.gasPresent, m_changers.gasManageAll);
    p.opticsByOperator = c.optics
        && ChangeRules::needsOperator(m_changers.opticsPresent, m_changers.opticsManageAll);
    const Overheads &o = m_overheads;
    // Gas and optics changes each cost o.mode, so a line that changes both pays it twice.
    p.preparationSeconds = o.line + (c.energy ? o.mono : 0) + (c.holder ? o.holder : 0)
        + (c.gas ? o.mode : 0) + (c.optics ? o.mode : 0) + line.darkSeconds;
    p.measurementSeconds = line.measurementSeconds;
    // Only p.seconds carries the learned factors: 60 s of preparation at 1.5 and 300 s of
    // measurement at 1.1 give 420. The two parts stay unscaled because lineMeasured() compares
    // them with the observed times; scaled ones would make the factor learn from itself.
    p.seconds = p.preparationSeconds * m_learning.preparationFactor(c.gas || c.optics)
        + p.measurementSeconds * m_learning.measurementFactor(p.kind);
    return p;
}

double RunPlanner::preparationSeconds(const ScheduleLine &line, const ChangeRules::Changes &c) const
{
    // The dark time is the one fact that enters the preparation, so the rest of facts and the
    // index 0 have no effect on the result. It is unscaled, as in the plan.
    LineFacts facts;
    facts.darkSeconds = LineDuration::darkSeconds(line);
    return linePlan(facts, 0, c).preparationSeconds;
}

// How long the operator takes to answer says nothing about the beamline: that
// time goes out of the observed preparation, and the mode changes the
// operator made in it out of the expected one; what is left is a line that
// changes modes only if a changer made one by itself.
void RunPlanner::lineMeasured(const LinePlan &line, double preparationSeconds,
                              double measurementSeconds, double operatorSeconds)
{
    const ChangeRules::Changes &c = line.changes;
    double expected = line.preparationSeconds;
    double observed = preparationSeconds;
    int changes = int(c.gas) + int(c.optics);
    if (operatorSeconds > 0) {
        const int byOperator = int(line.gasByOperator) + int(line.opticsByOperator);
        // With 200 s expected, 500 s observed, 350 s of them the operator's, and one operator
        // change at a mode overhead of 120 s, 80 s are compared with 150 s. Should nothing above 0
        // be left on either side, the preparation is passed over and the measurement is still
        // learned.
        observed -= operatorSeconds;
        expected -= m_overheads.mode * byOperator;
        changes -= byOperator;
    }
    m_learning.observe(line.kind, changes > 0, line.measurementSeconds, measurementSeconds,
                       expected, observed);
}

double RunPlanner::totalSeconds(const QList<LinePlan> &plan)
{
    double total = 0;
    for (const LinePlan &p : plan)
        total += p.seconds;
    return total;
}

// firstStart is the start of the plan's first line. A line that needs both changes yields two
// steps at the same time, gas first, and the steps keep the plan's order.
QList<RunPlanner::ManualStep> RunPlanner::manualSteps(const QList<LinePlan> &plan,
                                                      const QDateTime &firstStart)
{
    QList<ManualStep> steps;
    for (const LinePlan &p : plan) {
        // Times of the local clock are slow to add to: only for the steps.
        if (!p.gasByOperator && !p.opticsByOperator)
            continue;
        const QDateTime at = after(firstStart, p.startOffset);
        if (p.gasByOperator)
            steps << ManualStep {p.index, PromptType::GasModePrompt, at};
        if (p.opticsByOperator)
            steps << ManualStep {p.index, PromptType::OpticsModePrompt, at};
    }
    return steps;
}

// Counts planned lines, not schedule positions. With 400 s planned for the running line, 100 s
// elapsed and 500 s of later lines, the fraction is 0.25 and 800 s remain. A line that overruns
// stays at 1 with nothing left, so the next start and the finish move along with now.
RunPlanner::Progress RunPlanner::progress(const QList<LinePlan> &plan, int runningIndex,
                                          double elapsedSeconds, const QDateTime &now)
{
    Progress g;
    g.lineCount = int(plan.size());
    double runningLeft = 0;
    double later = 0;
    for (const LinePlan &p : plan) {
        if (p.index < runningIndex) {
            g.lineNo++;
        } else if (p.index == runningIndex) {
            g.lineNo++;
            // A line planned at 0 s counts as done, which also avoids dividing by 0.
            g.fraction = p.seconds > 0 ? qBound(0.0, elapsedSeconds / p.seconds, 1.0) : 1.0;
            runningLeft = qMax(0.0, p.seconds - elapsedSeconds);
        } else {
            later += p.seconds;
        }
    }
    g.remainingSeconds = runningLeft + later;
    g.nextLineStart = after(now, runningLeft);
    g.finish = after(now, g.remainingSeconds);
    return g;
}

// Hours are neither padded nor wrapped into days: 90061 s reads 25:01:01.
QString RunPlanner::durationText(double seconds)
{
    const qint64 s = shownSeconds(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Rounds to whole seconds: 0.2 gives 1 and 2.5 gives 3, while zero, negative and non-finite values
// give 0.
qint64 RunPlanner::shownSeconds(double seconds)
{
    // Whatever measures takes time: never shown as nothing.
    return std::isfinite(seconds) && seconds > 0 ? std::max<qint64>(1, std::llround(seconds)) : 0;
}

QString RunPlanner::stepText(const ManualStep &step, const QDateTime &now)
{
    // The date is added when the step falls on another day than now, where the hour alone would
    // mislead.
    const QString time = step.at.date() == now.date()
        ? step.at.toString(QStringLiteral("HH:mm"))
        : step.at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int line = step.index + 1;
    return step.type == PromptType::GasModePrompt
        ? tr("gas change for line %1 at about %2").arg(QString::number(line), time)
        : tr("optics change for line %1 at about %2").arg(QString::number(line), time);
}

// Takes the first step without comparing its time with now, so the list has to begin with the next
// one due.
QString RunPlanner::nextStepText(const QList<ManualStep> &steps, const QDateTime &now)
{
    if (steps.isEmpty())
        return tr("no manual step ahead");
    return tr("next manual step: %1").arg(stepText(steps.first(), now));
}
