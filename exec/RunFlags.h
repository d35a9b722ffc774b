#pragma once

#include "exec/ChangerFlags.h"

#include <QObject>
#include <QString>

// The state of the beamline as the engine waits on it: the measurement
// program's flags and the two changers'. The proxies' signals write it, the
// engine reads it at every tick, the status panels only show it. Every write
// is announced (also of an unchanged value), so that a panel shows the last.
class RunFlags : public QObject
{
    Q_OBJECT

public:
    enum Flag {
        TargetReady,
        InXafsMeas,
        IcGasesChanging,
        SHolderMoving,
        DarkMeasuring,
        BusyAskingBlockNum,
        ErrRemote,
        MainThMoving,
        ErrStartingXafsMeas,
        ErrSHolderMove,
        FlagCount
    };
    Q_ENUM(Flag)

    explicit RunFlags(QObject *parent = nullptr);

    bool flag(Flag f) const { return m_flags[f]; }
    bool targetReady() const { return m_flags[TargetReady]; }
    bool inXafsMeas() const { return m_flags[InXafsMeas]; }
    bool icGasesChanging() const { return m_flags[IcGasesChanging]; }
    bool sHolderMoving() const { return m_flags[SHolderMoving]; }
    bool darkMeasuring() const { return m_flags[DarkMeasuring]; }
    bool busyAskingBlockNum() const { return m_flags[BusyAskingBlockNum]; }
    bool errRemote() const { return m_flags[ErrRemote]; }
    bool mainThMoving() const { return m_flags[MainThMoving]; }
    bool errStartingXafsMeas() const { return m_flags[ErrStartingXafsMeas]; }
    bool errSHolderMove() const { return m_flags[ErrSHolderMove]; }
    QString errMsg() const { return m_errMsg; }
    QString errRemoteMsg() const { return m_errRemoteMsg; }

    ChangerFlags *optics() { return &m_optics; }
    ChangerFlags *gas() { return &m_gas; }
    const ChangerFlags *optics() const { return &m_optics; }
    const ChangerFlags *gas() const { return &m_gas; }

public slots:
    void set(RunFlags::Flag f, bool on);
    void setTargetReady(bool f) { set(TargetReady, f); }
    void setInXafsMeas(bool f) { set(InXafsMeas, f); }
    void setIcGasesChanging(bool f) { set(IcGasesChanging, f); }
    void setSHolderMoving(bool f) { set(SHolderMoving, f); }
    void setDarkMeasuring(bool f) { set(DarkMeasuring, f); }
    void setBusyAskingBlockNum(bool f) { set(BusyAskingBlockNum, f); }
    void setErrRemote(bool f) { set(ErrRemote, f); }
    void setMainThMoving(bool f) { set(MainThMoving, f); }
    void setErrStartingXafsMeas(bool f) { set(ErrStartingXafsMeas, f); }
    void setErrSHolderMove(bool f) { set(ErrSHolderMove, f); }
    void setErrMsg(const QString &msg);
    void setErrRemoteMsg(const QString &msg);

signals:
    void written(RunFlags::Flag flag, bool on);
    void errMsgWritten(const QString &msg);
    void errRemoteMsgWritten(const QString &msg);

private:
    bool m_flags[FlagCount] = {};
    QString m_errMsg;
    QString m_errRemoteMsg;
    ChangerFlags m_optics;
    ChangerFlags m_gas;
};
