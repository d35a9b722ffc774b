/*
 * Takes the commands of the measurement program, checks their values, answers, and lets timers
 * play the work they start. handleCommand passes accepted commands to apply, which stores settings
 * or begins a move or a measurement; what was begun ends when its timer fires and the slot sends
 * the closing event. The stored settings give the length of a measurement, worked out once at its
 * start.
 */
#include "SimTarget.h"

#include "net/MsgTable.h"

#include <cmath>

namespace {

// Times of the real beamline, in seconds, before scaling.
constexpr double energyMoveSeconds = 2;
constexpr double holderMoveSeconds = 3;
constexpr double stdPointsPerBlock = 50;
// The measurement program takes this many blocks at most.
constexpr int maxBlocks = 10;

bool isIntIn(const QString &text, int low, int high)
{
    // toInt gives 0 for a text that is no number, so ok must be tested too: without it "abc" would
    // pass for block 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= low && n <= high;
}

bool isAmount(const QString &text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok && std::isfinite(x) && x >= 0;
}

// Why the values of a command are refused; empty when they are taken. A
// wild block count or time would stall the measurement for ever.
QString badValues(const QString &word, const QStringList &p)
{
    const QString blockRange = QStringLiteral("block number not in 1..%1").arg(maxBlocks);
    const QString badTime = QStringLiteral("time negative or not a number");
    if (word == QLatin1String("SetBlockNum"))
        return isIntIn(p.value(0), 1, maxBlocks) ? QString() : blockRange;
    // The size tests here match those in apply, so p.at() stays in range in both. A SetBlock with
    // fewer values isn't checked, and apply leaves it alone.
    if (word == QLatin1String("SetBlock") && p.size() >= 6) {
        if (!isIntIn(p.at(0), 0, maxBlocks - 1))
            return blockRange;
        if (!isAmount(p.at(4)))
            return badTime;
        return isAmount(p.at(5)) ? QString()
                                 : QStringLiteral("point count negative or not a number");
    }
    if (word == QLatin1String("SetMeasTime") && p.size() >= 2) {
        if (!isIntIn(p.at(0), 0, maxBlocks - 1))
            return blockRange;
        return isAmount(p.at(1)) ? QString() : badTime;
    }
    if (word == QLatin1String("SetMeasDarkTime"))
        return isAmount(p.value(0)) ? QString() : badTime;
    return QString();
}

} // namespace

SimTarget::SimTarget(const QString &name, double timeScale, QObject *parent)
    : SimUnit(name, timeScale, parent)
{
    setupTimer(m_energyTimer, &SimTarget::energyReached);
    setupTimer(m_holderTimer, &SimTarget::holderArrived);
    setupTimer(m_darkTimer, &SimTarget::darkDone);
    setupTimer(m_measTimer, &SimTarget::measDone);
}

void SimTarget::setupTimer(QTimer &timer, void (SimTarget::*done)())
{
    // Starting a timer that still runs begins the wait anew, and the earlier start gets no end
    // event of its own.
    timer.setSingleShot(true);
    // Coarse timers may end 5 % late: the beamline's times are to be kept.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, done);
}

void SimTarget::handleCommand(const AMsg &cmd)
{
    // This answer carries the number in place of Ok, and the command changes nothing.
    if (cmd.msg == msgWord(IdGetBlockNum)) {
        answer(cmd, QString::number(stdBlockCount()));
        return;
    }
    const QString bad = badValues(cmd.msg, cmd.params);
    if (bad.isEmpty()) {
        // Answered before it is applied, so that the Ok goes ahead of events that apply sends at
        // once.
        answerOk(cmd);
        apply(cmd);
    } else {
        answer(cmd, QStringLiteral("Er: ") + bad);
    }

    // commandCount() already includes this command, so it is at least 1 and a fault number of 0
    // never matches.
    if (commandCount() == m_remoteError)
        sendEvent(IdErrRemote,
                  QStringLiteral("Simulated remote error after command %1").arg(commandCount()));
}

void SimTarget::apply(const AMsg &cmd)
{
    const QString &word = cmd.msg;
    const QStringList &p = cmd.params;
    if (word == QLatin1String("SetCurrentEnergy")) {
        setCurrentEnergy();
    } else if (word == QLatin1String("MoveSHolderTo")) {
        moveSHolder(cmd.param0);
    } else if (word == QLatin1String("SetXafsMode")) {
        m_quick = cmd.param0.toInt() == 1;
    } else if (word == QLatin1String("SelectXafsMeasType")) {
        m_measType = cmd.param0.toInt();
        // The later of SelectXafsMeasType and SetBlockNum decides whether measSeconds goes by the
        // standard blocks or the user's.
        m_userBlocks = false;
    } else if (word == QLatin1String("SetBlockNum")) {
        m_blockNum = cmd.param0.toInt();
        m_userBlocks = true;
    } else if (word == QLatin1String("SetBlock") && p.size() >= 6) {
        // Index 4 is the time of a point and 5 the number of points: 0.5 and 100 make a block of
        // 50 s.
        m_blocks[p.at(0).toInt()] = Block {p.at(4).toDouble(), p.at(5).toDouble()};
    } else if (word == QLatin1String("SetMeasTime") && p.size() >= 2) {
        m_measTimes[p.at(0).toInt()] = p.at(1).toDouble();
    } else if (word == QLatin1String("SetMeasDarkTime")) {
        m_darkSeconds = cmd.param0.toDouble();
    } else if (word == QLatin1String("MeasDark")) {
        m_darkTimer.start(scaled(m_darkSeconds));
    } else if (word == QLatin1String("Start")) {
        start();
    } else if (word == QLatin1String("Stop")) {
        stop();
    }
}

void SimTarget::setCurrentEnergy()
{
    sendEvent(IdMovingCurTh, QStringLiteral("1"));
    m_energyTimer.start(scaled(energyMoveSeconds));
}

void SimTarget::energyReached()
{
    sendEvent(IdMovingCurTh, QStringLiteral("0"));
}

void SimTarget::moveSHolder(const QString &position)
{
    m_holderMoves++;
    // The fault is decided at departure and kept for holderArrived. With a fault number of 2 the
    // first move arrives, the second ends in the error, and the third arrives, as the text is
    // emptied again.
    m_holderError = m_holderMoves == m_failHolder
        ? QStringLiteral("Sample holder jammed on the way to %1").arg(position)
        : QString();
    sendEvent(IdChangerMoving, QStringLiteral("1"));
    m_holderTimer.start(scaled(holderMoveSeconds));
}

void SimTarget::holderArrived()
{
    // A failed move sends the error in place of the event with 0.
    if (m_holderError.isEmpty())
        sendEvent(IdChangerMoving, QStringLiteral("0"));
    else
        sendEvent(IdErrChangerMove, m_holderError);
}

void SimTarget::darkDone()
{
    sendEvent(IdEndDarkMeas);
}

void SimTarget::start()
{
    m_starts++;
    // A start that fails is counted too, but sends no start event and starts no timer, so no end
    // event follows from it.
    if (m_starts == m_failStart) {
        sendEvent(IdErrStartXAFSMeas,
                  QStringLiteral("Simulated failure of start %1").arg(m_starts));
        return;
    }
    // Kept for measDone: SetXafsMode may change m_quick while this measurement runs, and the end
    // event must match the start event.
    m_measQuick = m_quick;
    sendEvent(m_quick ? IdStartQMeas : IdStartMeas);
    m_measTimer.start(scaled(measSeconds()));
}

void SimTarget::stop()
{
    // With no measurement running, a Stop sends no end event.
    if (!m_measTimer.isActive())
        return;
    // Stopped first, so that the timer can't call measDone a second time.
    m_measTimer.stop();
    measDone();
}

void SimTarget::measDone()
{
    sendEvent(m_measQuick ? IdEndQMeas : IdEndMeas);
}

// Block counts of the standard setups: XAFS, EXAFS and XANES.
int SimTarget::stdBlockCount() const
{
    switch (m_measType) {
    case 0:
    case 2:
        return 4;
    case 3:
        return 3;
    // Other types have no standard blocks: without user blocks the measurement lasts 0 s and ends
    // as soon as the event loop gets to its timer.
    default:
        return 0;
    }
}

double SimTarget::measSeconds() const
{
    double seconds = 0;
    if (m_userBlocks) {
        for (int i = 0; i < m_blockNum; i++) {
            // A block that was never set has 0 points and adds no time.
            const Block b = m_blocks.value(i);
            seconds += b.time * b.points;
        }
    } else {
        // A block without a set time counts 1 s a point: three blocks make 3 * 1 * 50 = 150 s,
        // which is 1500 ms at a scale of 0.01.
        for (int i = 0; i < stdBlockCount(); i++)
            seconds += m_measTimes.value(i, 1.0) * stdPointsPerBlock;
    }
    return seconds;
}
