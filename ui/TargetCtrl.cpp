#include "ui/TargetCtrl.h"

TargetCtrl::TargetCtrl(QWidget *parent)
    : QFrame(parent)
{
    setupUi(this);
    setTargetReady(false);
    setInXafsMeas(false);
    setIcGasesChanging(false);
    setSHolderMoving(false);
    setDarkMeasuring(false);
    setBusyAskingBlockNum(false);
    setErrRemote(false);
    setMainThMoving(false);
    setErrStartingXafsMeas(false);
    setErrSHolderMove(false);
    setErrMsg(QString());
    setErrRemoteMsg(QString());
}

void TargetCtrl::write(bool &flag, QWidget *indicator, bool f)
{
    flag = f;
    m_stat.setStat(indicator, f);
}

void TargetCtrl::setTargetReady(bool f)
{
    write(m_targetReady, TargetReady_, f);
}

void TargetCtrl::setInXafsMeas(bool f)
{
    write(m_inXafsMeas, InXAFSMeas_, f);
}

void TargetCtrl::setIcGasesChanging(bool f)
{
    write(m_icGasesChanging, ICGasesChanging_, f);
}

void TargetCtrl::setSHolderMoving(bool f)
{
    write(m_sHolderMoving, SHolderMoving_, f);
}

void TargetCtrl::setDarkMeasuring(bool f)
{
    write(m_darkMeasuring, DarkMeasuring_, f);
}

void TargetCtrl::setBusyAskingBlockNum(bool f)
{
    write(m_busyAskingBlockNum, BusyAskingBlockNum_, f);
}

void TargetCtrl::setErrRemote(bool f)
{
    write(m_errRemote, ErrRemote_, f);
}

void TargetCtrl::setMainThMoving(bool f)
{
    write(m_mainThMoving, MainThMoving_, f);
}

void TargetCtrl::setErrStartingXafsMeas(bool f)
{
    write(m_errStartingXafsMeas, ErrStartingXafsMeas_, f);
}

void TargetCtrl::setErrSHolderMove(bool f)
{
    write(m_errSHolderMove, ErrSHolderMove_, f);
}

void TargetCtrl::setErrMsg(const QString &msg)
{
    ErrMsg_->setText(msg);
}

void TargetCtrl::setErrRemoteMsg(const QString &msg)
{
    ErrRemoteMsg_->setText(msg);
}
