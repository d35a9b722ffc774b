/*
 * Turns the messages of one node into Qt signals. Events pass a sender check, then go to the
 * connection slots or are dispatched by id. Connect and disconnect events, the node list and the
 * loss of the server all set the ready state through setReady().
 */
#include "net/SUMChanger.h"

#include <QDebug>

void SUMChanger::anyEvent(const AMsg &msg)
{
    if (msg.msgId == IdModeChanging)
        qDebug() << "mode changing";
    // Both changers hear every event; each keeps its own node's.
    if (msg.from != nodeName)
        return;

    if (routeConnection(msg))
        return;
    switch (msg.msgId) {
    case IdModeChanging:
        evModeChanging(msg);
        break;
    case IdErrInModeChange:
        evErrInModeChange(msg);
        break;
    case IdModeSelected:
        evModeSelected(msg);
        break;
    default:
        break;
    }
}

void SUMChanger::anyAns(const AMsg &msg)
{
    if (msg.msgId == IdListNodes)
        ansListNodes(msg);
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
    qDebug() << "mode changing !!";
    emit sigModeChanging(isOne(msg.param0));
}

void SUMChanger::evModeSelected(const AMsg &msg)
{
    emit sigModeSelected(msg.params.value(0), msg.params.value(1), msg.params.value(2));
}

void SUMChanger::evErrInModeChange(const AMsg &msg)
{
    emit sigErrInModeChange(true, msg.paramText);
}

void SUMChanger::ansListNodes(const AMsg &msg)
{
    // Index 0 is a hit as well. A list without the node leaves the ready state as it was.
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
    // Silent when not ready, whereas setReady() itself emits even for an unchanged value.
    if (ready)
        setReady(false);
}
