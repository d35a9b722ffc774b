#pragma once

#include "ui/SetStat.h"
#include "ui_TargetCtrl.h"

#include <QFrame>

// State of the remote measurement program as the execution engine sees it.
// Every flag has an indicator label that is coloured whenever it is written.
class TargetCtrl : public QFrame, public Ui::TargetCtrl
{
    Q_OBJECT

public:
    explicit TargetCtrl(QWidget *parent = nullptr);

    bool targetReady() const { return m_targetReady; }
    bool inXafsMeas() const { return m_inXafsMeas; }
    bool icGasesChanging() const { return m_icGasesChanging; }
    bool sHolderMoving() const { return m_sHolderMoving; }
    bool darkMeasuring() const { return m_darkMeasuring; }
    bool busyAskingBlockNum() const { return m_busyAskingBlockNum; }
    bool errRemote() const { return m_errRemote; }
    bool mainThMoving() const { return m_mainThMoving; }
    bool errStartingXafsMeas() const { return m_errStartingXafsMeas; }
    bool errSHolderMove() const { return m_errSHolderMove; }

public slots:
    void setTargetReady(bool f);
    void setInXafsMeas(bool f);
    void setIcGasesChanging(bool f);
    void setSHolderMoving(bool f);
    void setDarkMeasuring(bool f);
    void setBusyAskingBlockNum(bool f);
    void setErrRemote(bool f);
    void setMainThMoving(bool f);
    void setErrStartingXafsMeas(bool f);
    void setErrSHolderMove(bool f);

    void setErrMsg(const QString &msg);
    void setErrRemoteMsg(const QString &msg);

private:
    void write(bool &flag, QWidget *indicator, bool f);

    SetStat m_stat;
    bool m_targetReady = false;
    bool m_inXafsMeas = false;
    bool m_icGasesChanging = false;
    bool m_sHolderMoving = false;
    bool m_darkMeasuring = false;
    bool m_busyAskingBlockNum = false;
    bool m_errRemote = false;
    bool m_mainThMoving = false;
    bool m_errStartingXafsMeas = false;
    bool m_errSHolderMove = false;
};
