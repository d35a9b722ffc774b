#pragma once

#include "widgets/SetStat.h"
#include "ui_MChangerCtrl.h"

#include <QFrame>

class ChangerFlags;

// Shows one mode changer (optics or gas) as the engine sees it: whether it
// is present, the mode it reports as selected and the two waits of a change.
class MChangerCtrl : public QFrame, public Ui::MChangerCtrl
{
    Q_OBJECT

public:
    explicit MChangerCtrl(const ChangerFlags *flags, QWidget *parent = nullptr);

private:
    void showMode();

    const ChangerFlags *m_flags;
    SetStat m_stat;
};
