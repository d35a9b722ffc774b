/*
 * Mirrors the flags of one changer into status fields: the constructor copies their present
 * values, then each signal updates its own field. showMode() reads the mode's number and id from
 * the flags object itself, so both have to be in place when modeSelectedWritten is emitted.
 */
#include "ui/MChangerCtrl.h"

#include "exec/ChangerFlags.h"

MChangerCtrl::MChangerCtrl(const ChangerFlags *flags, QWidget *parent)
    : QFrame(parent)
    , m_flags(flags)
{
    setupUi(this);
    // The connections below bring only later writes, so the present state is copied first.
    m_stat.setStat(MChangerReady_, flags->isReady());
    m_stat.setStat(ModeChanging_, flags->modeChanging());
    m_stat.setStat(ModeChangerBusy_, flags->modeChangerBusy());
    showMode();
    connect(flags, &ChangerFlags::readyWritten, this,
            [this](bool f) { m_stat.setStat(MChangerReady_, f); });
    connect(flags, &ChangerFlags::modeChangingWritten, this,
            [this](bool f) { m_stat.setStat(ModeChanging_, f); });
    connect(flags, &ChangerFlags::modeChangerBusyWritten, this,
            [this](bool f) { m_stat.setStat(ModeChangerBusy_, f); });
    connect(flags, &ChangerFlags::modeSelectedWritten, this, &MChangerCtrl::showMode);
}

// Mode number 0 is shown as 1; without a selected mode both places show dashes.
void MChangerCtrl::showMode()
{
    // The number comes from the changer; widened so that + 1 cannot overflow.
    SelectedMode_->setText(
        m_flags->modeSelected()
            ? tr("Selected Mode : %1(%2)")
                  .arg(QString::number(qint64(m_flags->modeNumber()) + 1), m_flags->modeId())
            : tr("Selected Mode : %1(%2)").arg(QStringLiteral("--"), QStringLiteral("--")));
    m_stat.setStat(SelectedMode_, m_flags->modeSelected());
}
