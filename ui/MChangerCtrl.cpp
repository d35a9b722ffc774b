#include "ui/MChangerCtrl.h"

MChangerCtrl::MChangerCtrl(QWidget *parent)
    : QFrame(parent)
{
    setupUi(this);
    setMChangerReady(false);
    setModeSelected(QString(), QString(), QString());
    setModeChanging(false);
    setModeChangerBusy(false);
}

void MChangerCtrl::setMChangerReady(bool f)
{
    m_isReady = f;
    m_stat.setStat(MChangerReady_, f);
    if (!f) {
        // A changer that is gone can neither hold a mode nor finish a change
        // that the operator was assisting.
        setModeSelected(QString(), QString(), QString());
        setModeChanging(false);
    }
}

void MChangerCtrl::setModeSelected(const QString &modeNo, const QString &modeId,
                                   const QString &modeName)
{
    if (!modeNo.isEmpty()) {
        m_modeSelected = true;
        m_modeNumber = modeNo.toInt(nullptr, 10);
        m_modeId = modeId;
        m_modeName = modeName;
        // The number comes from the changer; widened so that + 1 cannot overflow.
        SelectedMode_->setText(
            tr("Selected Mode : %1(%2)").arg(QString::number(qint64(m_modeNumber) + 1), m_modeId));
    } else {
        m_modeSelected = false;
        m_modeNumber = -1;
        m_modeId.clear();
        SelectedMode_->setText(
            tr("Selected Mode : %1(%2)").arg(QStringLiteral("--"), QStringLiteral("--")));
    }
    m_stat.setStat(SelectedMode_, m_modeSelected);
}

void MChangerCtrl::setModeChanging(bool f)
{
    m_modeChanging = f;
    m_stat.setStat(ModeChanging_, f);
}

void MChangerCtrl::setModeChangerBusy(bool f)
{
    m_modeChangerBusy = f;
    m_stat.setStat(ModeChangerBusy_, f);
}
