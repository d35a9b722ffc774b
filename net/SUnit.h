#pragma once

#include "net/AMsg.h"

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
    virtual void anyEvent(const AMsg &msg);
    virtual void evConnected(const AMsg &msg);
    virtual void evDisconnected(const AMsg &msg);
    virtual void evChangedIsBusy(const AMsg &msg);

protected:
    virtual void lostServer();
    // Hands "Connected" and "Disconnected" to their slots; false for others.
    bool routeConnection(const AMsg &msg);
    // True when the parameter reads as the decimal integer 1.
    static bool isOne(const QString &param);
    // Only the server itself may tell which nodes are connected.
    static bool isFromSystem(const AMsg &msg);
    // Index of the first parameter equal to one of the names, or -1.
    static int findNode(const AMsg &msg, const QString &name, const QString &otherName);
};
