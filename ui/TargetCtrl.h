#pragma once

#include "widgets/SetStat.h"
#include "ui_TargetCtrl.h"

#include <QFrame>

class RunFlags;

// Shows the measurement program's state as the engine sees it: an indicator
// per flag, coloured whenever the flag is written, and the two error texts.
class TargetCtrl : public QFrame, public Ui::TargetCtrl
{
    Q_OBJECT

public:
    explicit TargetCtrl(const RunFlags *flags, QWidget *parent = nullptr);

private:
    void show(int flag, bool on);

    SetStat m_stat;
};
