/*
 * Stores each flag or message before announcing it, so a directly connected slot reading back gets
 * the new value.
 */
#include "exec/RunFlags.h"

RunFlags::RunFlags(QObject *parent)
    : QObject(parent)
{
}

void RunFlags::set(RunFlags::Flag f, bool on)
{
    // FlagCount is the array's size, not an index; out-of-range values are dropped unannounced.
    if (f < 0 || f >= FlagCount)
        return;
    m_flags[f] = on;
    emit written(f, on);
}

void RunFlags::setErrMsg(const QString &msg)
{
    m_errMsg = msg;
    emit errMsgWritten(msg);
}

void RunFlags::setErrRemoteMsg(const QString &msg)
{
    m_errRemoteMsg = msg;
    emit errRemoteMsgWritten(msg);
}
