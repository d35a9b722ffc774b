/*
 * Gives each way a line can end its colour; StartFailed, Failed and unlisted values share that of
 * endedBadly().
 */
#include "ui/LineColours.h"

QColor LineColours::ofOutcome(Exec::LineOutcome outcome)
{
    switch (outcome) {
    case Exec::Measured:
        return endedWell();
    case Exec::HolderFailed:
        return QColor(255, 216, 160);
    case Exec::Stopped:
        return QColor(216, 216, 255);
    case Exec::StartFailed:
    case Exec::Failed:
        break;
    }
    return endedBadly();
}
