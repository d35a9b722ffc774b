/*
 * Runs the checked lines of a schedule one after another as a state machine driven by a 10 ms
 * timer. startOneSchedule() opens a line, and ticExec() then walks it through the table in
 * stepOf(), sending commands to the target and the mode changers. A wait is a flag in m_flags or
 * an entry in m_awaited; reports from the target, the changers or the operator clear it, and no
 * stage runs while isBusy() finds one. The last stage emits execNext, which opens the next line or
 * ends the run. setup() must come before start(), and a run ends through finishRun().
 */
#include "exec/Exec.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/TextUtils.h"
#include "exec/ChangeRules.h"
#include "net/MsgTable.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "schedule/BlockPoints.h"
#include "schedule/BlockRules.h"
#include "schedule/TargetRules.h"
#include "xray/Units.h"

#include <QTimer>

#include <algorithm>

#include <cmath>

Q_LOGGING_CATEGORY(lcExecBusy, "orvidian.exec.busy")

namespace {

const QColor red(255, 0, 0);

// The cast gives null both for a null pointer and for an object that is not a LineSource, so the
// callers catch a line deleted since it was listed and a foreign object with one test.
LineSource *sourceOf(QObject *line)
{
    return qobject_cast<LineSource *>(line);
}

// The start of the line's first block in its own unit (and its own line's
// crystal), as the operator sees it.
QString shownStart(const ScheduleLine &line)
{
    return numberText(line.blocks.isEmpty() ? 0 : line.blocks.first().start);
}

} // namespace

Exec::Exec(QObject *parent)
    : QObject(parent)
{
}

Exec::~Exec() = default;

void Exec::setResumePoint(int execP)
{
    if (!m_running && execP >= 0)
        m_execP = execP;
}

QString Exec::stageName(int n) const
{
    // An unknown number gives the name of NotInExec, so fillStageNames() must keep that entry.
    return m_stageNames.value(n, m_stageNames.value(int(Stage::NotInExec)));
}

bool Exec::isBusy() const
{
    const RunFlags *t = &m_flags;
    const struct
    {
        bool set;
        const char *text;
    } waits[] = {
        {t->mainThMoving(), "Main Moving"},
        {t->inXafsMeas(), "in XAFS Meas"},
        {t->sHolderMoving(), "Sample Holder Moving"},
        {t->icGasesChanging(), "IC gases are changing"},
        {t->darkMeasuring(), "dark measureing"},
        {t->busyAskingBlockNum(), "busy asking block num"},
        {m_flags.optics()->modeChanging(), "optics mode changing (by human)"},
        {m_flags.optics()->modeChangerBusy(), "optics mode changer busy"},
        {m_flags.gas()->modeChanging(), "gas mode changing (by human)"},
        {m_flags.gas()->modeChangerBusy(), "gas mode changer busy"},
        {!m_awaited.isEmpty(), "mode changer report awaited"},
    };
    bool busy = false;
    QString line;
    // The loop does not stop at the first wait that is set, so the debug line names all that are
    // holding the run.
    for (const auto &w : waits) {
        if (w.set)
            line += QLatin1String(w.text);
        line += QLatin1Char(' ');
        busy = busy || w.set;
    }
    qCDebug(lcExecBusy).noquote() << line;
    return busy;
}

QString Exec::opticsModeName(LineSource *line) const
{
    // No mode for the line's energy: nothing to choose a crystal for.
    const ScheduleLine before = line->line();
    if (ChangeRules::opticsModeOf(before).isEmpty())
        return QString();
    // The choice is made in the line itself, while the copy taken above stays as it was. That is
    // why the line is read again before its mode is worked out.
    if (before.crystal == 0)
        line->selectProperCrystal();
    const ScheduleLine now = line->line();
    bool valid = true;
    const QString name = ChangeRules::opticsModeOf(now, &valid);
    // The logged index counts from 0: crystal 3 is reported as 2.
    if (!valid)
        line->logLine(QStringLiteral("invalid mono-crystal idx: %1").arg(now.crystal - 1));
    return name;
}

QString Exec::gasModeText(const aAtom &a, int n)
{
    // The result is the argument of the gas changer's SetMode and also what the operator reads in
    // the prompt. The table energy is multiplied by 1000, so 7.1 becomes 7100; an edge that the
    // atom does not list leaves the energy at 0.
    const QString edge = TargetRules::edgeName(n);
    double e = 0;
    for (const aEdge &ae : a.edges) {
        if (ae.name == edge) {
            e = ae.energy * 1000;
            break;
        }
    }
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(numberText(e), a.name, QString::number(a.z), edge, QString::number(n));
}

void Exec::send(const QString &cmd)
{
    m_target->sendUnitCmd(cmd);
}

void Exec::startOneSchedule()
{
    while (m_execP < m_ss.size()) {
        LineSource *line = sourceOf(m_ss.at(m_execP));
        if (!line) {
            lineLost(m_execP);
            return;
        }
        if (line->isChecked())
            break;
        m_execP++;
    }
    if (m_execP >= m_ss.size()) {
        finishRun(true, RanToEnd);
        return;
    }
    m_current = m_ss.at(m_execP);
    m_currentGone = false;
    // followLines() can move m_execP while the line runs, so the index it began with is kept for
    // lineEnded. m_last is copied so that the whole line compares with the same predecessor, even
    // after stageMove() has written m_last.
    m_begunAt = m_execP;
    m_before = m_last;
    emit executing(m_execP);
    m_lineOpen = true;
    m_lineFailed = false;
    m_changing.clear();
    m_seenChanging.clear();
    m_awaited.clear();
    m_flags.setErrStartingXafsMeas(false);
    m_flags.setErrMsg(QString());
    m_flags.setErrSHolderMove(false);
    m_stage = Stage::Initialize;
    m_toldBlockDefWait = false;
    m_tickTimer->start();
}
void Exec::oneScheduleFinished()
{
    advance();
    m_firstMeas = false;
    emit execNext();
}

void Exec::advance()
{
    // When the current line was taken out of the list, followLines() has already put m_execP on
    // its successor, and one more step would skip a line.
    if (!m_currentGone)
        m_execP++;
    m_currentGone = false;
}

void Exec::followLines(const QList<QObject *> &ss)
{
    // Where the current line stands now; if it is gone, the place of the
    // first line after it that is still there.
    int at = -1;
    if (m_current && !m_currentGone) {
        at = int(ss.indexOf(m_current));
        const int from = int(m_ss.indexOf(m_current));
        // With lines A, B, C and B running at 1, a new list A, C no longer has B. The search
        // starts after B's old place, finds C and gives 1. When none of the later lines is left,
        // the last round gives the size of the new list, so no line follows the current one.
        for (int i = from + 1; at < 0 && from >= 0 && i <= m_ss.size(); i++)
            at = i == m_ss.size() ? int(ss.size()) : int(ss.indexOf(m_ss.at(i).data()));
    }
    const bool gone = m_current && !ss.contains(m_current);
    // Said at every line's end: the same lines are not taken again.
    const bool same = m_ss.size() == ss.size()
        && std::equal(ss.cbegin(), ss.cend(), m_ss.cbegin(),
                      [](const QObject *line, const QPointer<QObject> &had) {
                          return line == had.data();
                      });
    // A deleted line reads as null through its QPointer and so differs from the pointer in the new
    // list, which makes the list be taken anew.
    if (!same) {
        m_ss.clear();
        for (QObject *line : ss)
            m_ss << line;
    }
    if (at >= 0)
        m_execP = at;
    // The list may have become shorter. Its size is a permitted value and means that no line is
    // left.
    m_execP = qBound(0, m_execP, int(m_ss.size()));
    if (!m_current)
        return;
    if (gone && m_running && m_lineOpen && !m_currentGone)
        emit log(tr("Line %1 was taken out of the schedule while it ran; it is finished as "
                    "begun, and the run goes on with the line that took its place.")
                     .arg(m_execP + 1),
                 red);
    m_currentGone = gone;
}
void Exec::lineLost(int idx)
{
    emit log(tr("Schedule line %1 no longer exists; the run stops.").arg(idx + 1), red);
    stop(false);
}

void Exec::changeSetupOpticsMode(const QString &nMode, const QString &oMode)
{
    // On the first line of a run stageInitialize() has no earlier line and passes this line's own
    // mode as the old one. The names then agree although nothing has been set yet, so m_firstMeas
    // has to override the comparison.
    if (!m_firstMeas && nMode == oMode)
        return;
    requestModeChange(m_oMChanger, m_flags.optics(), nMode, PromptType::OpticsModePrompt, oMode);
}
void Exec::changeSetupGasMode(aAtom na, aAtom oa, int nCore, int oCore)
{
    if (!m_firstMeas && nCore == oCore && na.z == oa.z)
        return;
    requestModeChange(m_gMChanger, m_flags.gas(), gasModeText(na, nCore), PromptType::GasModePrompt,
                      gasModeText(oa, oCore));
}

QString Exec::promptText(PromptType type, bool first, bool assisted, const QString &from,
                         const QString &to)
{
    // The text depends on the kind of mode, on whether there is an earlier mode to name, and on
    // whether a changer does part of the work. The two-argument arg() fills both places in one
    // pass, so a percent sign inside the first mode's text is not taken for a place.
    if (type == PromptType::OpticsModePrompt) {
        if (first)
            return (assisted ? tr("Optics Mode Should be Mode %1.\nSupport Mode Changer if any "
                                  "action is needed.\nThen Click Ok.")
                             : tr("Optics Mode Should be Mode %1.\nDo any action for that.\nThen "
                                  "Click Ok."))
                .arg(to);
        return (assisted ? tr("Optics Mode Should Change\nfrom Mode %1 to Mode %2.\nSupport Mode "
                              "Changer if any action is needed.\nThen Click Ok.")
                         : tr("Optics Mode Should Change\nfrom Mode %1 to Mode %2.\nDo any action "
                              "for that.\nThen Click Ok."))
            .arg(from, to);
    }
    if (first)
        return (assisted
                    ? tr("Gas Mode Should be for %1.\nSupport Mode Changer if any action is "
                         "needed.\nThen Click Ok.")
                    : tr("Gas Mode Should be for %1.\nDo any action for that.\nThen Click Ok."))
            .arg(to);
    return (assisted ? tr("Gas Mode Should Change\nfrom Mode %1\nto Mode %2.\nSupport Mode "
                          "Changer if any action is needed.\nThen Click Ok.")
                     : tr("Gas Mode Should Change\nfrom Mode %1\nto Mode %2.\nDo any action for "
                          "that.\nThen Click Ok."))
        .arg(from, to);
}

void Exec::requestModeChange(SUMChanger *changer, ChangerFlags *flags, const QString &mode,
                             PromptType pType, const QString &oldMode)
{
    // A present changer that manages all gets the two commands and is awaited, without a prompt. A
    // present one that does not manage all gets the commands too, but the operator is asked to
    // support it. With no changer present, the operator is asked to do the whole change.
    const bool present = changer->ready;
    if (present) {
        m_changing.append(changer);
        // Its report of the change begun comes later than the next tick.
        if (changer->manageAll && !m_awaited.contains(changer)) {
            m_awaited.append(changer);
            // One clock serves both changers. When gas and optics are asked for in the same tick,
            // the second start() gives both the full time from then on.
            m_changeAsked.start();
        }
        changer->sendUnitCmd(QStringLiteral("SetMode %1").arg(mode));
        changer->sendUnitCmd(QStringLiteral("ModeChange"));
    }
    if (!ChangeRules::needsOperator(present, changer->manageAll))
        return;
    flags->setModeChanging(true);
    emit newPrompt(promptText(pType, m_firstMeas, present, oldMode, mode), pType);
}

void Exec::ticExec()
{
    // The time limit has to be tested before isBusy(): an awaited changer makes isBusy() true, so
    // in the other order the limit would never be looked at while it matters.
    if (!m_running || changeStartOverdue() || isBusy())
        return;
    LineSource *cur = sourceOf(m_current);
    if (!cur) {
        lineLost(m_execP);
        return;
    }
    emit currentStage(stageName(int(m_stage)));
    // A stage that ends the tick, or whose action moved the run on itself
    // (returning false), leaves the rest to the next tick.
    for (const StageStep *step = stepOf(m_stage); step; step = stepOf(m_stage)) {
        if (!(this->*step->run)(cur))
            return;
        // This must not be reached after a stage that emitted execNext. That signal runs
        // startOneSchedule() before it returns, so m_stage may already be Initialize for the next
        // line, and writing step->next would put that line in the wrong stage.
        m_stage = step->next;
        if (step->endsTick)
            return;
    }
}

const Exec::StageStep *Exec::stepOf(Stage stage)
{
    // Ending the tick lets the next one test the flags that the stage has just set. Initialize
    // does not end it, so atom and edge are selected at once, and the wait for the mode changes
    // falls before MoveMonoAndHolder. A stage that is not in the table, such as NotInExec, gives
    // null and ends the loop in ticExec().
    static const StageStep steps[] = {
        {Stage::Initialize, &Exec::stageInitialize, Stage::SelectingEdge, false},
        {Stage::SelectingEdge, &Exec::stageSelectEdge, Stage::MoveMonoAndHolder, true},
        {Stage::MoveMonoAndHolder, &Exec::stageMove, Stage::SelectingMode, true},
        {Stage::SelectingMode, &Exec::stageScanMode, Stage::SettingFileName, false},
        {Stage::SettingFileName, &Exec::stageFileName, Stage::SettingBlocks, false},
        // User and file blocks go on to the dark measurement by themselves.
        {Stage::SettingBlocks, &Exec::stageBlocks, Stage::SettingMeasTime, true},
        {Stage::SettingMeasTime, &Exec::stageMeasTime, Stage::MeasuringDark, true},
        {Stage::MeasuringDark, &Exec::stageDark, Stage::InMeas, true},
        {Stage::InMeas, &Exec::stageStart, Stage::OneMeasEnd, true},
        {Stage::OneMeasEnd, &Exec::stageEnd, Stage::OneMeasEnd, true},
    };
    for (const StageStep &step : steps) {
        if (step.stage == stage)
            return &step;
    }
    return nullptr;
}

// A changer told to make the whole change that has not said it began: the
// run would wait for ever on a change that never comes.
bool Exec::changeStartOverdue()
{
    if (m_awaited.isEmpty() || !m_changeAsked.hasExpired(m_changeStartTimeoutMs))
        return false;
    for (SUMChanger *changer : qAsConst(m_awaited)) {
        // A changer stays in m_awaited until its change has ended. One that has begun is passed
        // over here, so the limit applies to the beginning of a change and not to its length.
        if (m_seenChanging.contains(changer))
            continue;
        const QString seconds = numberText(m_changeStartTimeoutMs / 1000.0);
        abortRun(
            changer == m_oMChanger
                ? tr("the optics mode changer did not begin its change within %1 s").arg(seconds)
                : tr("the gas mode changer did not begin its change within %1 s").arg(seconds));
        return true;
    }
    return false;
}

// The blocks of a file setup are read before anything is set for the line,
// so that the monochromator goes to the start the line will measure from.
bool Exec::takeBlockFile(LineSource *cur)
{
    const ScheduleLine line = cur->line();
    if (line.blockSetup != 1)
        return true;
    const QString file = line.blockFile;
    QString why;
    if (cur->readBlockFile(file, &why))
        return true;
    const QString reason = tr("block file [%1]: %2").arg(file, why);
    m_flags.setErrStartingXafsMeas(true);
    m_flags.setErrMsg(reason);
    recordOutcome(StartFailed,
                  tr("Line %1: %2; the line is not measured.").arg(m_execP + 1).arg(reason), red,
                  reason);
    if (!m_onErrExecNext) {
        stop(false);
        return false;
    }
    // m_firstMeas and m_last are left alone, because nothing was set on the beamline for this
    // line. If it was the first of the run, the next line still counts as the first and changes
    // everything.
    m_lineOpen = false;
    advance();
    emit execNext();
    return false;
}
bool Exec::stageInitialize(LineSource *cur)
{
    if (!takeBlockFile(cur))
        return false;
    const bool opticsDefined = !opticsModes.isEmpty();
    // Chooses the crystal a line leaves to the program, and says when the
    // crystal has no optics mode.
    const QString nMode = opticsDefined ? opticsModeName(cur) : QString();
    // m_building collects what this line asks for and becomes m_last only in stageMove(), so a
    // line that ends earlier does not pass for a state the beamline has reached. prev supplies the
    // old modes for the prompts; between() gets the real predecessor, or null when there is none.
    m_building = LineSetting();
    m_building.setting = ChangeRules::settingOf(cur->line());
    m_building.setting.opticsMode = nMode;
    m_building.atom = cur->line().atom();
    const LineSetting *before = m_before ? &*m_before : nullptr;
    const LineSetting &prev = before ? *before : m_building;
    const ChangeRules::Changes c = ChangeRules::between(
        m_building.setting, before ? &before->setting : nullptr, opticsDefined);
    if (c.gas)
        changeSetupGasMode(m_building.atom, prev.atom, m_building.setting.edge, prev.setting.edge);

    // The gas change has been asked for above, so the stage is complete without optics modes. The
    // message comes once a run, since start() clears its flag.
    if (!opticsDefined) {
        if (!m_toldNoOpticsMode)
            emit log(tr("No optics mode is defined in the configuration, so the optics mode is "
                        "not changed."),
                     red);
        m_toldNoOpticsMode = true;
        return true;
    }
    if (c.optics)
        changeSetupOpticsMode(nMode, prev.setting.opticsMode);
    return true;
}
bool Exec::stageSelectEdge(LineSource *cur)
{
    const ScheduleLine line = cur->line();
    send(QStringLiteral("SelectAtom %1").arg(line.z()));
    send(QStringLiteral("SelectEdge %1").arg(line.edgeNo()));
    return true;
}

bool Exec::stageMove(LineSource *cur)
{
    // This stage runs after isBusy() has found the mode changes done, which can take long, so the
    // line is read again. The start and holder it has now are the ones sent, and the ones stored
    // below for the next comparison. The start is sent in keV, 8900 eV as 8.9, while the log shows
    // it in the line's own unit.
    const ScheduleLine line = cur->line();
    const ChangeRules::Setting now = ChangeRules::settingOf(line);
    const QString shown = shownStart(line);
    const LineSetting *before = m_before ? &*m_before : nullptr;
    const ChangeRules::Changes c
        = ChangeRules::between(now, before ? &before->setting : nullptr, !opticsModes.isEmpty());
    emit log(QStringLiteral("ExecP = %1, new Start = %2, old Start = %3")
                 .arg(QString::number(m_execP), shown, before ? before->startShown : shown),
             red);
    if (c.energy) {
        // The flag is raised here and not left to the target's report, so the next tick waits even
        // if that report has not come yet. The holder move below does the same.
        m_flags.setMainThMoving(true);
        send(QStringLiteral("SetCurrentEnergy %1").arg(now.startKeV));
    }
    emit log(QStringLiteral("ExecP = %1, new Holder = %2, old Holder = %3")
                 .arg(QString::number(m_execP), now.holder,
                      before ? before->setting.holder : now.holder),
             red);
    if (c.holder) {
        m_flags.setSHolderMoving(true);
        send(QStringLiteral("MoveSHolderTo %1").arg(now.holder));
    }
    // From here on the beamline is at this line's setting.
    m_building.setting.startKeV = now.startKeV;
    m_building.setting.holder = now.holder;
    m_building.startShown = shown;
    m_last = m_building;
    return true;
}
bool Exec::stageScanMode(LineSource *cur)
{
    const ScheduleLine line = cur->line();
    const int scanType = line.scanType;
    // The numbers run opposite ways: scan type 0 sends mode 1, and the other types send 0.
    send(QStringLiteral("SetXafsMode %1").arg(scanType == 0 ? 1 : 0));
    send(QStringLiteral("SelectXafsMeasMode %1").arg(measModeCode(line.measMode, scanType)));
    return true;
}

bool Exec::stageFileName(LineSource *cur)
{
    const ScheduleLine line = cur->line();
    send(QStringLiteral("SetXafsFileName %1").arg(line.dataFile));
    send(QStringLiteral("SetXafsMeasComment %1").arg(line.comment));
    return true;
}

bool Exec::stageBlocks(LineSource *cur)
{
    const ScheduleLine line = cur->line();
    switch (line.blockSetup) {
    case 0: {
        // Type 1 is sent as 3, type 2 as 2 and other values as 0. The run then waits until
        // setReceivedBlockNum() has stored the answer, because stageMeasTime() loops over that
        // number.
        const int std = line.stdType;
        send(QStringLiteral("SelectXafsMeasType %1").arg(std == 1 ? 3 : std == 2 ? 2 : 0));
        m_flags.setBusyAskingBlockNum(true);
        send(msgWord(IdGetBlockNum));
        return true;
    }
    case 1: // read in stage 0, before the monochromator was moved to its start
    case 2:
        sendUserBlocks(line);
        // SettingMeasTime is passed over: no block number was asked for here, so m_blockNum does
        // not belong to this line.
        m_stage = Stage::MeasuringDark;
        return false;
    default:
        // Only the operator can mend the line or stop the run; say why it waits.
        if (!m_toldBlockDefWait)
            emit log(tr("Schedule line %1 has no valid block setup (%2); the run waits here "
                        "until it is stopped.")
                         .arg(m_execP + 1)
                         .arg(blkSetupDefs.names.value(line.blockSetup)),
                     red);
        // The stage is unchanged and runs again at the next tick, so without this flag the message
        // would be logged every 10 ms. startOneSchedule() clears it for the next line.
        m_toldBlockDefWait = true;
        return false;
    }
}

// Positions in the line's own unit (and its own crystal), as the operator
// sees them.
void Exec::sendUserBlocks(const ScheduleLine &line)
{
    for (const QString &command : BlockPoints::commands(line))
        send(command);
    send(QStringLiteral("SetXafsFileName %1").arg(line.dataFile));
}

bool Exec::stageMeasTime(LineSource *cur)
{
    const ScheduleLine line = cur->line();
    // Blocks are numbered from 0: an answer of 3 sends times for 0, 1 and 2.
    for (int i = 0; i < m_blockNum; i++)
        send(QStringLiteral("SetMeasTime %1 %2")
                 .arg(QString::number(i), numberText(line.measTime(i))));
    return true;
}

bool Exec::stageDark(LineSource *cur)
{
    // Setting 1 measures a dark and holds the run until darkMeasuring is cleared. Setting 2 sends
    // the dark mode without a measurement or a wait, and other values send nothing.
    switch (cur->line().dark) {
    case 1:
        m_flags.setDarkMeasuring(true);
        send(QStringLiteral("SetMeasDarkTime %1").arg(10));
        send(QStringLiteral("MeasDark"));
        send(QStringLiteral("SetMeasDarkMode %1").arg(1));
        break;
    case 2:
        send(QStringLiteral("SetMeasDarkMode %1").arg(1));
        break;
    default:
        break;
    }
    return true;
}

bool Exec::stageStart(LineSource *)
{
    send(QStringLiteral("Start"));
    // The following ticks do nothing while this flag is set. OneMeasEnd runs once the target
    // reports the measurement over, or once setErrStartingXAFSMeas() clears the flag and lets the
    // run go on.
    m_flags.setInXafsMeas(true);
    emit measurementStarted(m_execP);
    return true;
}

bool Exec::stageEnd(LineSource *)
{
    if (m_lineOpen && !m_lineFailed)
        recordOutcome(Measured, tr("Line %1 measured.").arg(m_execP + 1), QColor(Qt::black));
    // The line is closed before execNext. If no checked line follows, finishRun() is called from
    // there and would otherwise report an open line as stopped.
    m_lineOpen = false;
    advance();
    m_firstMeas = false;
    emit execNext();
    return false;
}

void Exec::setErrStartingXAFSMeas(bool f, const QString &msg)
{
    m_flags.setErrStartingXafsMeas(f);
    m_flags.setErrMsg(msg);
    // False only clears the stored error. On true the failure is recorded first, so that neither
    // finishRun() nor stageEnd(), whichever comes next, gives the line another outcome.
    if (!f)
        return;
    if (m_running && m_lineOpen)
        recordOutcome(
            StartFailed,
            tr("Line %1: the measurement did not start (%2).").arg(m_execP + 1).arg(msg.trimmed()),
            red, msg.trimmed());
    m_flags.setInXafsMeas(false);
    if (!m_onErrExecNext)
        stop(false);
}

void Exec::setErrSHolderMove(bool f, const QString &msg)
{
    m_flags.setErrSHolderMove(f);
    if (!f)
        return;
    if (m_running && m_lineOpen)
        recordOutcome(HolderFailed,
                      tr("Line %1: the sample holder did not reach its position (%2).")
                          .arg(m_execP + 1)
                          .arg(msg.trimmed()),
                      red, msg.trimmed());
    // Without this, isBusy() could stay true after the failed move and hold up a run that is
    // resumed later.
    m_flags.setSHolderMoving(false);
    if (!m_onErrExecNext)
        stop(false);
}

void Exec::setReceivedBlockNum(int blockNum)
{
    m_blockNum = blockNum;
    m_flags.setBusyAskingBlockNum(false);
}

void Exec::setup(Varlo *s, SUTarget *target, SUMChanger *oMChanger, SUMChanger *gMChanger)
{
    m_varlo = s;
    m_target = target;
    m_oMChanger = oMChanger;
    m_gMChanger = gMChanger;
    fillStageNames();
    // Qt calls slots in the order they were connected. The flags are therefore connected first,
    // and have taken in a report before a handler from connectLosses() acts on the same signal.
    connectTarget();
    connectChanger(oMChanger, m_flags.optics());
    connectChanger(gMChanger, m_flags.gas());
    connect(this, &Exec::execNext, this, &Exec::startOneSchedule);
    connectLosses();

    m_running = false;
    m_execP = 0;
    m_stage = Stage::Initialize;
    m_blockNum = 1;
    m_pendingPrompts = 0;
    m_flags.setTargetReady(false);
    m_flags.setSHolderMoving(false);
    m_flags.setMainThMoving(false);
    m_flags.setInXafsMeas(false);
    m_flags.setErrStartingXafsMeas(false);
    m_flags.setBusyAskingBlockNum(false);
    m_flags.setErrMsg(QString());

    // One timer serves all runs: startOneSchedule() starts it and finishRun() stops it.
    if (!m_tickTimer) {
        m_tickTimer = new QTimer(this);
        m_tickTimer->setTimerType(Qt::PreciseTimer);
        m_tickTimer->setInterval(10);
        connect(m_tickTimer, &QTimer::timeout, this, &Exec::ticExec);
    }
}

void Exec::fillStageNames()
{
    m_stageNames = {
        {int(Stage::Initialize), tr("Initialize")},
        {int(Stage::SelectingEdge), tr("Selecting Edge")},
        {int(Stage::MoveMonoAndHolder), tr("Move Mono. and S. Holder")},
        {int(Stage::SelectingMode), tr("Selecting Quick/Step Mode")},
        {int(Stage::SettingFileName), tr("Setting File-Name / Comments")},
        {int(Stage::SettingBlocks), tr("Setting Block Params")},
        {int(Stage::SettingMeasTime), tr("Setting Meas. Time")},
        {int(Stage::MeasuringDark), tr("Measuring Dark")},
        {int(Stage::InMeas), tr("In Meas.")},
        {int(Stage::OneMeasEnd), tr("One Meas. End")},
        {int(Stage::NotInExec), tr("Not In Exec")},
    };
}

void Exec::connectTarget()
{
    RunFlags *t = &m_flags;
    connect(m_target, &SUTarget::sigTargetReady, t, &RunFlags::setTargetReady);
    connect(m_target, &SUTarget::sigSHolderMoving, t, &RunFlags::setSHolderMoving);
    connect(m_target, &SUTarget::sigMainThMoving, t, &RunFlags::setMainThMoving);
    connect(m_target, &SUTarget::sigInXafsMeas, t, &RunFlags::setInXafsMeas);
    connect(m_target, &SUTarget::sigInDarkMeas, t, &RunFlags::setDarkMeasuring);
    connect(m_target, &SUTarget::sigErrRemote, t, [t](bool f, const QString &errMsg) {
        t->setErrRemote(f);
        t->setErrRemoteMsg(errMsg);
    });
    connect(m_target, &SUTarget::sigReceiveBlockNum, this, &Exec::setReceivedBlockNum);
    connect(m_target, &SUTarget::sigErrStartingXAFSMeas, this, &Exec::setErrStartingXAFSMeas);
    connect(m_target, &SUTarget::sigErrSHolderMove, this, &Exec::setErrSHolderMove);
}

void Exec::connectChanger(SUMChanger *changer, ChangerFlags *ctrl)
{
    connect(changer, &SUMChanger::sigMChangerReady, ctrl, &ChangerFlags::setReady);
    connect(changer, &SUMChanger::sigModeSelected, ctrl, &ChangerFlags::setModeSelected);
    connect(changer, &SUMChanger::sigModeChanging, ctrl, &ChangerFlags::setModeChangerBusy);
}

void Exec::start(Exec::ResumeMode mode, const QList<QObject *> &ss)
{
    // Not wired to a measurement program yet: there is nobody to run for.
    if (m_running || !m_target)
        return;
    // A resume acts on the line that was current, wherever it stands now.
    followLines(ss);
    // Read before the switch, since advance() clears m_currentGone. FromNext on a line that is
    // gone stays at the place followLines() chose, because the successor standing there already is
    // the next line. FromInit goes back to 0, so the message would not apply.
    const bool gone = m_currentGone && mode != FromInit;
    switch (mode) {
    case FromHere:
        m_stage = Stage::Initialize;
        break;
    case FromNext:
        m_stage = Stage::Initialize;
        advance();
        break;
    case FromInit:
        m_stage = Stage::Initialize;
        m_execP = 0;
        break;
    default:
        break;
    }
    m_currentGone = false;
    if (gone)
        emit log(tr("The line the run was on is no longer in the schedule; the run begins at "
                    "line %1, which took its place.")
                     .arg(m_execP + 1),
                 red);
    m_firstMeas = true;
    m_running = true;
    m_toldNoOpticsMode = false;
    // Nothing set by an earlier run is relied on: the first line has no predecessor to compare
    // with and so sets everything.
    m_last.reset();
    m_before.reset();
    bool ok = false;
    const double timeout
        = config.value(QStringLiteral("MODE_CHANGE_START_TIMEOUT_S")).trimmed().toDouble(&ok);
    m_changeStartTimeoutMs = ok && std::isfinite(timeout) && timeout >= 0
        ? qint64(std::llround(timeout * 1000))
        : 10000;
    // This goes out before execNext, whose slot can already end the run when no line is checked;
    // finishRun() then sends the matching SetOrvidian 0.
    send(QStringLiteral("SetOrvidian 1"));
    emit execNext();
}
// From outside the engine a stop is the operator's, or a fault when not ok.
void Exec::stop(bool ok)
{
    finishRun(ok, ok ? StoppedByOperator : EndedByFault);
}

void Exec::finishRun(bool ok, RunEnd end)
{
    if (!m_running)
        return;
    // Cleared before the signals below are emitted, because a receiver may call stop() again.
    // finishRun() and abortRun() both return at once when no run is on.
    m_running = false;
    m_runEnd = end;
    m_tickTimer->stop();
    // A line that has ended is closed and one that has failed already has its outcome, so this
    // reports just a line that was cut short.
    if (m_lineOpen && !m_lineFailed)
        recordOutcome(end == EndedByFault ? Failed : Stopped,
                      tr("Line %1 was stopped before its measurement ended.").arg(m_execP + 1), red,
                      end == EndedByFault ? tr("the run ended by a fault")
                                          : tr("stopped by the operator"));
    m_lineOpen = false;
    // A resumed run asks again, once: nothing of this run's waits is left.
    m_flags.optics()->setModeChanging(false);
    m_flags.gas()->setModeChanging(false);
    m_changing.clear();
    m_seenChanging.clear();
    m_awaited.clear();
    emit promptsWithdrawn();
    send(QStringLiteral("Stop"));
    send(QStringLiteral("SetOrvidian 0"));
    emit currentStage(stageName(int(Stage::NotInExec)));
    emit finished(ok);
}

void Exec::noticedPrompterStat(int count)
{
    m_pendingPrompts = count;
}

void Exec::noticedPromptOk(PromptType pType)
{
    // The operator's OK ends the operator's wait alone. A changer that is still busy keeps holding
    // the run through its own flag.
    if (pType == PromptType::GasModePrompt)
        m_flags.gas()->setModeChanging(false);
    else if (pType == PromptType::OpticsModePrompt)
        m_flags.optics()->setModeChanging(false);
}

void Exec::setOnErrExecNext(bool onErrExecNext)
{
    m_onErrExecNext = onErrExecNext;
}

// The first failure of a line is its outcome; later ones are only logged.
void Exec::recordOutcome(LineOutcome outcome, const QString &logText, const QColor &color,
                         const QString &reason)
{
    emit log(logText, color);
    if (m_lineFailed)
        return;
    // Stopped counts as a failure here too. Once set, the flag blocks a further lineEnded for this
    // line until startOneSchedule() clears it.
    m_lineFailed = outcome != Measured;
    emit lineEnded(m_begunAt, outcome, reason);
}

void Exec::abortRun(const QString &reason)
{
    if (!m_running)
        return;
    const QString text = tr("Line %1: %2; the run stops.").arg(m_execP + 1).arg(reason);
    // recordOutcome() logs the text itself, so it is logged once either way. stop() then finds the
    // line failed and adds no second outcome.
    if (m_lineOpen)
        recordOutcome(Failed, text, red, reason);
    else
        emit log(text, red);
    stop(false);
}

// Nobody left to finish the line: waiting would hang the run without a word.
void Exec::connectLosses()
{
    // The proxies hear a lost connection first and report their node gone.
    const auto lostReason = [this](const QString &whenConnected) {
        return m_varlo->isConnected() ? whenConnected
                                      : tr("the connection to the message server was lost");
    };
    connect(m_target, &SUTarget::sigTargetReady, this, [this, lostReason](bool f) {
        if (f)
            return;
        // What it was doing ended with it; a resume must not wait for that.
        m_flags.setSHolderMoving(false);
        m_flags.setMainThMoving(false);
        m_flags.setDarkMeasuring(false);
        m_flags.setBusyAskingBlockNum(false);
        m_flags.setInXafsMeas(false);
        abortRun(lostReason(tr("the measurement program went away")));
    });
    // If a proxy's report has already ended the run, abortRun() returns at once, so the loss is
    // not reported twice.
    connect(m_varlo, &Varlo::varloIsNotReady, this,
            [this] { abortRun(tr("the connection to the message server was lost")); });
    connect(m_oMChanger, &SUMChanger::sigMChangerReady, this, [this, lostReason](bool f) {
        if (f)
            return;
        // ChangerFlags::setReady() clears the operator's wait but not this one, which would keep a
        // resumed run waiting for a changer that is gone.
        m_flags.optics()->setModeChangerBusy(false);
        changerLost(m_oMChanger,
                    lostReason(tr("the optics mode changer went away during its change")));
    });
    connect(m_gMChanger, &SUMChanger::sigMChangerReady, this, [this, lostReason](bool f) {
        if (f)
            return;
        m_flags.gas()->setModeChangerBusy(false);
        changerLost(m_gMChanger,
                    lostReason(tr("the gas mode changer went away during its change")));
    });
    for (SUMChanger *changer : {m_oMChanger, m_gMChanger}) {
        connect(changer, &SUMChanger::sigModeChanging, this, [this, changer](bool f) {
            // Reports count just for a change this run asked for, and an end counts only after its
            // beginning. After a request, the reports false, true, false release the wait at the
            // second false; the first one merely says that nothing has begun. removeAll() also
            // covers a beginning that was reported twice.
            if (!m_changing.contains(changer))
                return;
            if (f) {
                m_seenChanging.append(changer);
            } else if (m_seenChanging.contains(changer)) {
                m_changing.removeAll(changer);
                m_seenChanging.removeAll(changer);
                m_awaited.removeAll(changer);
            }
        });
    }
}

void Exec::changerLost(SUMChanger *changer, const QString &reason)
{
    // A changer with no change under way may go without stopping the run. m_changing also holds
    // changers that the operator supports, so losing one of those during its change ends the run
    // as well.
    if (m_running && m_changing.contains(changer))
        abortRun(reason);
}
