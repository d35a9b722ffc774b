/*
 * Answers every command with Ok and plays a mode change on a timer. ModeChange leads to
 * changeBegun, at once or after the report delay, and that starts the timer whose end calls
 * changeDone. The slots work from the stored mode and a list of the modes selected so far.
 */
#include "SimChanger.h"

namespace {

constexpr double modeChangeSeconds = 2;

// One item of an event line: quoted when it holds white space.
QString item(QString text)
{
    text.remove(QLatin1Char('"'));
    return text.contains(QLatin1Char(' ')) ? QStringLiteral("\"%1\"").arg(text) : text;
}

} // namespace

SimChanger::SimChanger(const QString &name, double timeScale, QObject *parent)
    : SimUnit(name, timeScale, parent)
{
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_changeTimer, &QTimer::timeout, this, &SimChanger::changeDone);
}

void SimChanger::handleCommand(const AMsg &cmd)
{
    answerOk(cmd);
    if (cmd.msg == QLatin1String("SetMode")) {
        // A gas mode is several words: the whole text is the mode.
        m_mode = cmd.paramText.simplified();
    } else if (cmd.msg == QLatin1String("ModeChange")) {
        // The Ok answer is written by now, so it goes ahead of the event even without a delay.
        // With a negative delay neither the begin nor the end is reported.
        if (m_reportDelay == 0)
            changeBegun();
        else if (m_reportDelay > 0)
            QTimer::singleShot(m_reportDelay, Qt::PreciseTimer, this, &SimChanger::changeBegun);
    }
}

void SimChanger::changeBegun()
{
    sendEvent(IdModeChanging, QStringLiteral("1"));
    m_changeTimer.start(scaled(modeChangeSeconds));
}

void SimChanger::changeDone()
{
    if (m_mode.isEmpty()) {
        sendEvent(IdErrInModeChange, QStringLiteral("No mode has been set"));
    } else {
        if (!m_knownModes.contains(m_mode))
            m_knownModes << m_mode;
        // The first mode selected is 1, the next new one 2; selecting the first again gives 1.
        const int number = int(m_knownModes.indexOf(m_mode)) + 1;
        sendEvent(IdModeSelected,
                  QStringLiteral("%1 %2 %3").arg(number).arg(item(m_mode), item(m_mode)));
    }
    sendEvent(IdModeChanging, QStringLiteral("0"));
}
