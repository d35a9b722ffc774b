#include "client/SUTarget.h"

#include "net/MsgTable.h"

const SUnit::EventTable &SUTarget::eventTable() const
{
    // The program sends its events under its node name; anything else, its
    // full name included, is not from it.
    static const EventTable table {
        true,
        {{IdChangerMoving, reaction(&SUTarget::evChangerMoving)},
         {IdMovingCurTh, reaction(&SUTarget::evMovingCurTh)},
         {IdStartMeas, reaction(&SUTarget::evStartMeas)},
         {IdStartQMeas, reaction(&SUTarget::evStartMeas)},
         {IdEndDarkMeas, reaction(&SUTarget::evEndDarkMeas)},
         {IdEndMeas, reaction(&SUTarget::evEndMeas)},
         {IdEndQMeas, reaction(&SUTarget::evEndMeas)},
         {IdErrStartXAFSMeas, reaction(&SUTarget::evErrStartXAFSMeas)},
         {IdErrRemote, reaction(&SUTarget::evErrRemote)},
         {IdErrChangerMove, reaction(&SUTarget::evErrChangerMove), "Err Changer Move"}}};
    return table;
}

void SUTarget::anyAns(const AMsg &msg)
{
    if (msg.msgId == IdGetBlockNum)
        ansGetBlockNum(msg);
    else
        SUnit::anyAns(msg);
}

void SUTarget::evConnected(const AMsg &)
{
    becomeReady();
}

void SUTarget::evDisconnected(const AMsg &)
{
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
    emit sigReceiveBlockNum(ok ? num : 0);
}

// Runs on every sighting, also when already ready: the program may have
// restarted and lost its remote mode.
void SUTarget::becomeReady()
{
    ready = true;
    sendUnitCmd(msgWord(IdRemoteOn));
    emit sigTargetReady(true);
}

void SUTarget::lostServer()
{
    if (!ready)
        return;
    ready = false;
    emit sigTargetReady(false);
}
