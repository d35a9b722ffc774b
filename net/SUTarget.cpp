/*
 * Turns the events and answers of the measurement program into Qt signals and tracks whether it
 * can be driven. Events are filtered by sender in one place and then dispatched by id, while
 * answers are checked in their own handlers. A connect event or a node list naming the program
 * leads to becomeReady(), which also switches it to remote control; a disconnect event or the loss
 * of the server ends the ready state.
 */
#include "net/SUTarget.h"

#include "net/MsgTable.h"

#include <QDebug>

void SUTarget::anyEvent(const AMsg &msg)
{
    if (msg.msgId == IdErrChangerMove)
        qDebug() << "Err Changer Move";
    // The program sends its events under its node name; anything else,
    // its full name included, is not from it.
    if (msg.from != nodeName)
        return;

    if (routeConnection(msg))
        return;
    switch (msg.msgId) {
    case IdChangerMoving:
        evChangerMoving(msg);
        break;
    case IdMovingCurTh:
        evMovingCurTh(msg);
        break;
    case IdStartMeas:
    case IdStartQMeas:
        evStartMeas(msg);
        break;
    case IdEndDarkMeas:
        evEndDarkMeas(msg);
        break;
    case IdEndMeas:
    case IdEndQMeas:
        evEndMeas(msg);
        break;
    case IdErrStartXAFSMeas:
        evErrStartXAFSMeas(msg);
        break;
    case IdErrRemote:
        evErrRemote(msg);
        break;
    case IdErrChangerMove:
        evErrChangerMove(msg);
        break;
    default:
        break;
    }
}

void SUTarget::anyAns(const AMsg &msg)
{
    // No common sender check is possible here: the node list has to come from the server, the
    // block count from the program itself.
    switch (msg.msgId) {
    case IdGetBlockNum:
        ansGetBlockNum(msg);
        break;
    case IdListNodes:
        ansListNodes(msg);
        break;
    default:
        break;
    }
}

void SUTarget::evConnected(const AMsg &)
{
    becomeReady();
}

void SUTarget::evDisconnected(const AMsg &)
{
    // Cleared before the signal, so that a directly connected slot already sees the new state.
    ready = false;
    emit sigTargetReady(false);
}

void SUTarget::evChangerMoving(const AMsg &msg)
{
    emit sigSHolderMoving(isOne(msg.param0));
}

void SUTarget::evMovingCurTh(const AMsg &msg)
{
    emit sigMainThMoving(isOne(msg.param0));
}

void SUTarget::evStartMeas(const AMsg &)
{
    emit sigInXafsMeas(true);
}

void SUTarget::evEndDarkMeas(const AMsg &)
{
    emit sigInDarkMeas(false);
}

void SUTarget::evEndMeas(const AMsg &)
{
    emit sigInXafsMeas(false);
}

void SUTarget::evErrStartXAFSMeas(const AMsg &msg)
{
    emit sigErrStartingXAFSMeas(true, msg.paramText);
}

void SUTarget::evErrRemote(const AMsg &msg)
{
    emit sigErrRemote(true, msg.paramText);
}

void SUTarget::evErrChangerMove(const AMsg &msg)
{
    emit sigErrSHolderMove(true, msg.paramText);
}

void SUTarget::ansListNodes(const AMsg &msg)
{
    if (isFromSystem(msg) && findNode(msg, nodeName, nodeName) >= 0)
        becomeReady();
}

void SUTarget::ansGetBlockNum(const AMsg &msg)
{
    // Another node's answer to the same word is not the program's count.
    if (msg.fromNode != nodeName)
        return;
    bool ok = false;
    const int num = msg.param0.toInt(&ok, 10);
    // Text that is no decimal integer is reported as 0, which a receiver can't tell from a real
    // count of 0.
    emit sigReceiveBlockNum(ok ? num : 0);
}

// Runs on every sighting, also when already ready: the program may have
// restarted and lost its remote mode.
void SUTarget::becomeReady()
{
    ready = true;
    // Sent ahead of the signal, so that commands from a directly connected slot follow the switch
    // to remote mode.
    sendUnitCmd(msgWord(IdRemoteOn));
    emit sigTargetReady(true);
}

void SUTarget::lostServer()
{
    // After a disconnect event the signal has already gone out, so it isn't repeated here.
    if (!ready)
        return;
    ready = false;
    emit sigTargetReady(false);
}
