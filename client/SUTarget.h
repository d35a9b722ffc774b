#pragma once

#include "client/SUnit.h"

// Proxy of the XAFS measurement program: its events become typed signals,
// and it is switched to remote operation whenever it shows up on the server.
class SUTarget : public SUnit
{
    Q_OBJECT

public:
    using SUnit::SUnit;

    bool ready = false;

signals:
    void sigTargetReady(bool f);
    void sigSHolderMoving(bool f);
    void sigMainThMoving(bool f);
    void sigInXafsMeas(bool f);
    void sigInDarkMeas(bool f);
    void sigErrStartingXAFSMeas(bool f, const QString &errMsg);
    void sigErrRemote(bool f, const QString &errMsg);
    void sigErrSHolderMove(bool f, const QString &errMsg);
    void sigReceiveBlockNum(int num);

private slots:
    void anyAns(const AMsg &msg) override;
    void evConnected(const AMsg &msg) override;
    void evDisconnected(const AMsg &msg) override;
    void evChangerMoving(const AMsg &msg);
    void evMovingCurTh(const AMsg &msg);
    void evStartMeas(const AMsg &msg);
    void evEndDarkMeas(const AMsg &msg);
    void evEndMeas(const AMsg &msg);
    void evErrStartXAFSMeas(const AMsg &msg);
    void evErrRemote(const AMsg &msg);
    void evErrChangerMove(const AMsg &msg);
    void ansListNodes(const AMsg &msg) override;
    void ansGetBlockNum(const AMsg &msg);

protected:
    const EventTable &eventTable() const override;
    void lostServer() override;

private:
    void becomeReady();
};
