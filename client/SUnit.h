#pragma once

#include "net/AMsg.h"

#include <QList>
#include <QObject>
#include <QString>

class Varlo;

// Local stand-in for a program that is driven through the message server:
// keeps its address, registers for its events after each login and turns
// its answers and events into calls of the virtual slots below.
class SUnit : public QObject
{
    Q_OBJECT

public:
    SUnit(Varlo *client, const QString &nodeName, const QString &subName, const QString &unitId,
          const QString &title, QObject *parent = nullptr);

    void sendUnitCmd(const QString &cmd);

    Varlo *const client;
    const QString nodeName;
    const QString subName;
    const QString fullName;
    const QString title;
    const QString unitId;
    bool connected = false;
    bool busyFlag = false;

signals:
    void unitConnected();
    void unitDisconnected();
    void changedIsBusy(bool f);

public slots:
    void varloIsReady();
    // Without the server nobody is there any more.
    void varloIsNotReady() { lostServer(); }

protected slots:
    virtual void anyAns(const AMsg &msg);
    virtual void ansListNodes(const AMsg &msg);
    void anyEvent(const AMsg &msg);
    virtual void evConnected(const AMsg &msg);
    virtual void evDisconnected(const AMsg &msg);
    virtual void evChangedIsBusy(const AMsg &msg);

protected:
    using Reaction = void (SUnit::*)(const AMsg &msg);

    // What a unit does with one of its events.
    struct EventReaction
    {
        MsgId msgId;
        Reaction react;
        // A debug line for the event whoever sent it.
        const char *trace = nullptr;
    };

    // How a unit takes the events it hears. "Connected" and "Disconnected"
    // go to evConnected and evDisconnected in every unit.
    struct EventTable
    {
        // Only events sent under the node name count.
        bool nodeNameOnly = false;
        QList<EventReaction> reactions;
    };

    virtual const EventTable &eventTable() const;
    // A slot of a derived unit as a reaction of its table; called only on
    // units of that class, as each class's table is the one it returns.
    template<class Unit> static Reaction reaction(void (Unit::*slot)(const AMsg &msg))
    {
        return static_cast<Reaction>(slot);
    }

    virtual void lostServer();
    // True when the parameter reads as the decimal integer 1.
    static bool isOne(const QString &param);
    // Only the server itself may tell which nodes are connected.
    static bool isFromSystem(const AMsg &msg);
    // Index of the first parameter equal to one of the names, or -1.
    static int findNode(const AMsg &msg, const QString &name, const QString &otherName);
};
