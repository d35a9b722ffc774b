/*
 * Holds the last known state of one mode changer and emits a signal after each write, even when
 * the value is unchanged. Losing readiness also clears the selected mode and the operator's wait,
 * through their own setters, so those signals follow readyWritten.
 */
#include "exec/ChangerFlags.h"

ChangerFlags::ChangerFlags(QObject *parent)
    : QObject(parent)
{
}

void ChangerFlags::setReady(bool f)
{
    m_ready = f;
    emit readyWritten(f);
    if (!f) {
        setModeSelected(QString());
        setModeChanging(false);
    }
}

void ChangerFlags::setModeSelected(const QString &modeNo, const QString &modeId,
                                   const QString &modeName)
{
    m_modeSelected = !modeNo.isEmpty();
    m_modeNumber = m_modeSelected ? modeNo.toInt(nullptr, 10) : -1;
    m_modeId = m_modeSelected ? modeId : QString();
    // The last name stays for whoever wants to say what was selected before.
    if (m_modeSelected)
        m_modeName = modeName;
    emit modeSelectedWritten();
}

void ChangerFlags::setModeChanging(bool f)
{
    m_modeChanging = f;
    emit modeChangingWritten(f);
}

void ChangerFlags::setModeChangerBusy(bool f)
{
    m_modeChangerBusy = f;
    emit modeChangerBusyWritten(f);
}
