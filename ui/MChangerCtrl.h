#pragma once

#include "ui/SetStat.h"
#include "ui_MChangerCtrl.h"

#include <QFrame>

// State of one mode changer (optics or gas): whether it is present, the mode
// it reports as selected, and the two wait conditions of the execution engine.
class MChangerCtrl : public QFrame, public Ui::MChangerCtrl
{
    Q_OBJECT

public:
    explicit MChangerCtrl(QWidget *parent = nullptr);

    bool isReady() const { return m_isReady; }
    bool modeSelected() const { return m_modeSelected; }
    bool modeChanging() const { return m_modeChanging; }
    bool modeChangerBusy() const { return m_modeChangerBusy; }
    int modeNumber() const { return m_modeNumber; }
    QString modeId() const { return m_modeId; }
    QString modeName() const { return m_modeName; }

public slots:
    void setMChangerReady(bool f);
    void setModeSelected(const QString &modeNo, const QString &modeId = QString(),
                         const QString &modeName = QString());
    void setModeChanging(bool f);
    void setModeChangerBusy(bool f);

private:
    SetStat m_stat;
    bool m_isReady = false;
    bool m_modeSelected = false;
    int m_modeNumber = -1;
    QString m_modeId;
    QString m_modeName;
    bool m_modeChanging = false;
    bool m_modeChangerBusy = false;
};
