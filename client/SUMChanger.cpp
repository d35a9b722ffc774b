/*
 * Turns a mode changer's events into signals and keeps its presence in ready, not in the base
 * class's connected. SUnit::anyEvent drops events not sent under the node name before any slot
 * runs, so the event slots do not check the sender.
 */
#include "client/SUMChanger.h"

#include "client/ClientLog.h"

const SUnit::EventTable &SUMChanger::eventTable() const
{
    // Both changers hear every event; each keeps its own node's.
    static const EventTable table {
        true,
        {{IdModeChanging, reaction(&SUMChanger::evModeChanging), "mode changing"},
         {IdErrInModeChange, reaction(&SUMChanger::evErrInModeChange)},
         {IdModeSelected, reaction(&SUMChanger::evModeSelected)}}};
    return table;
}

void SUMChanger::evConnected(const AMsg &)
{
    setReady(true);
}

void SUMChanger::evDisconnected(const AMsg &)
{
    setReady(false);
}

void SUMChanger::evModeChanging(const AMsg &msg)
{
    qCDebug(lcClient) << "mode changing !!";
    emit sigModeChanging(isOne(msg.param0));
}

void SUMChanger::evModeSelected(const AMsg &msg)
{
    // A missing parameter arrives as an empty string.
    emit sigModeSelected(msg.params.value(0), msg.params.value(1), msg.params.value(2));
}

void SUMChanger::evErrInModeChange(const AMsg &msg)
{
    emit sigErrInModeChange(true, msg.paramText);
}

void SUMChanger::ansListNodes(const AMsg &msg)
{
    if (isFromSystem(msg) && findNode(msg, nodeName, nodeName) >= 0)
        setReady(true);
}

void SUMChanger::setReady(bool f)
{
    ready = f;
    emit sigMChangerReady(f);
}

void SUMChanger::lostServer()
{
    // The loss of the server is also signalled after a refused login, when nothing was ready.
    if (ready)
        setReady(false);
}
