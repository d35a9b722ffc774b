/*
 * Links one remote program to the Varlo client: commands go out to its full name, answers and
 * events come in through Varlo's signals. After each login varloIsReady registers both names; from
 * then on presence is learnt from list answers and connect events, and lost through a disconnect
 * event or the end of the server connection. Derived classes change the behaviour by overriding
 * slots and eventTable, while anyEvent stays the common path.
 */
#include "client/SUnit.h"

#include "client/ClientLog.h"
#include "client/Varlo.h"

namespace {

QString joinName(const QString &nodeName, const QString &subName)
{
    // Node "A" with sub "B" gives "A.B"; with an empty sub the name is just "A".
    return subName.isEmpty() ? nodeName : QStringLiteral("%1.%2").arg(nodeName, subName);
}

} // namespace

SUnit::SUnit(Varlo *varlo, const QString &node, const QString &sub, const QString &id,
             const QString &unitTitle, QObject *parent)
    : QObject(parent)
    , client(varlo)
    , nodeName(node)
    , subName(sub)
    , fullName(joinName(node, sub))
    , title(unitTitle)
    , unitId(id)
{
    // Made once here: the derived units override the slots and add no
    // connections, so every message reaches a unit exactly once.
    connect(client, &Varlo::varloIsReady, this, &SUnit::varloIsReady);
    connect(client, &Varlo::varloIsNotReady, this, &SUnit::varloIsNotReady);
    connect(client, &Varlo::anyAns, this, &SUnit::anyAns);
    connect(client, &Varlo::anyEvent, this, &SUnit::anyEvent);
}

void SUnit::sendUnitCmd(const QString &cmd)
{
    client->sendCmd(QString(), fullName, cmd);
}

void SUnit::varloIsReady()
{
    const QString system = QStringLiteral("System");
    // Both names are needed: busy changes are taken under the node name, presence under the full
    // name.
    client->sendCmd(QString(), system, QStringLiteral("flgon %1").arg(nodeName));
    client->sendCmd(QString(), system, QStringLiteral("flgon %1").arg(fullName));
}

bool SUnit::isOne(const QString &param)
{
    bool ok = false;
    return param.toInt(&ok, 10) == 1 && ok;
}

bool SUnit::isFromSystem(const AMsg &msg)
{
    return msg.from == QLatin1String("System");
}

int SUnit::findNode(const AMsg &msg, const QString &name, const QString &otherName)
{
    for (int i = 0; i < msg.params.size(); i++) {
        if (msg.params.at(i) == name || msg.params.at(i) == otherName)
            return i;
    }
    return -1;
}

void SUnit::anyAns(const AMsg &msg)
{
    if (msg.msgId == IdListNodes)
        ansListNodes(msg);
}

void SUnit::ansListNodes(const AMsg &msg)
{
    // A list without this unit changes nothing; connected is cleared only by evDisconnected and
    // lostServer.
    if (!isFromSystem(msg) || findNode(msg, nodeName, fullName) < 0)
        return;
    connected = true;
    emit unitConnected();
}

const SUnit::EventTable &SUnit::eventTable() const
{
    // A plain unit filters each event by the name it is sent under.
    static const EventTable table {false, {{IdChangedIsBusy, &SUnit::evChangedIsBusy}}};
    return table;
}

// The one way every unit takes an event: a traced one is logged whoever sent
// it, then the sender is checked, and the event goes to its slot.
void SUnit::anyEvent(const AMsg &msg)
{
    const EventTable &table = eventTable();
    const EventReaction *found = nullptr;
    for (const EventReaction &r : table.reactions) {
        if (r.msgId == msg.msgId) {
            found = &r;
            break;
        }
    }
    if (found && found->trace)
        qCDebug(lcClient) << found->trace;
    if (table.nodeNameOnly && msg.from != nodeName)
        return;

    // These two come before the table, so a table entry for them would not run, though its trace
    // would still be logged.
    if (msg.msgId == IdConnected)
        evConnected(msg);
    else if (msg.msgId == IdDisconnected)
        evDisconnected(msg);
    else if (found)
        (this->*found->react)(msg);
}

void SUnit::evConnected(const AMsg &msg)
{
    // The check is needed here because this class's own table lets every sender through.
    if (msg.from != fullName)
        return;
    connected = true;
    emit unitConnected();
}

void SUnit::evDisconnected(const AMsg &msg)
{
    if (msg.from != fullName)
        return;
    connected = false;
    emit unitDisconnected();
}

void SUnit::lostServer()
{
    // A refused login also ends here, so a unit already known to be gone is not announced again.
    if (!connected)
        return;
    connected = false;
    emit unitDisconnected();
}

void SUnit::evChangedIsBusy(const AMsg &msg)
{
    if (msg.from != nodeName)
        return;
    busyFlag = isOne(msg.param0);
    emit changedIsBusy(busyFlag);
}
