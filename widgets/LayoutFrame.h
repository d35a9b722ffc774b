#pragma once

#include "ui_LayoutFrame.h"

#include <QFrame>

// A window that scrolls whatever its owner puts into the grid "Layout".
class LayoutFrame : public QFrame, public Ui::LayoutFrame
{
    Q_OBJECT

public:
    explicit LayoutFrame(QWidget *parent = nullptr);
};
