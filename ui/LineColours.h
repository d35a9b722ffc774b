#pragma once

#include "exec/Exec.h"

#include <QColor>

// The colours a schedule line takes in a run, wherever the line is shown:
// the line itself, the overview and the run strip.
class LineColours
{
public:
    static QColor running() { return QColor(211, 255, 241); }
    static QColor endedWell() { return QColor(176, 192, 192); }
    static QColor endedBadly() { return QColor(255, 192, 192); }
    static QColor ofOutcome(Exec::LineOutcome outcome);
};
