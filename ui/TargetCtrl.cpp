/*
 * Mirrors the engine's run flags and error texts on a panel. The constructor copies their present
 * values first, since the signals it then connects report only later writes; both paths colour an
 * indicator through show().
 */
#include "ui/TargetCtrl.h"

#include "exec/RunFlags.h"

TargetCtrl::TargetCtrl(const RunFlags *flags, QWidget *parent)
    : QFrame(parent)
{
    setupUi(this);
    for (int f = 0; f < RunFlags::FlagCount; f++)
        show(f, flags->flag(RunFlags::Flag(f)));
    ErrMsg_->setText(flags->errMsg());
    ErrRemoteMsg_->setText(flags->errRemoteMsg());
    connect(flags, &RunFlags::written, this, [this](RunFlags::Flag f, bool on) { show(f, on); });
    connect(flags, &RunFlags::errMsgWritten, ErrMsg_, &QLabel::setText);
    connect(flags, &RunFlags::errRemoteMsgWritten, ErrRemoteMsg_, &QLabel::setText);
}

void TargetCtrl::show(int flag, bool on)
{
    // Indexed by the flag's value, so the order here has to follow RunFlags::Flag: flag 0 colours
    // TargetReady_.
    QWidget *const indicators[RunFlags::FlagCount] = {
        TargetReady_,        InXAFSMeas_, ICGasesChanging_, SHolderMoving_,       DarkMeasuring_,
        BusyAskingBlockNum_, ErrRemote_,  MainThMoving_,    ErrStartingXafsMeas_, ErrSHolderMove_,
    };
    m_stat.setStat(indicators[flag], on);
}
