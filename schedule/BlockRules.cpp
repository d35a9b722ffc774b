#include "schedule/BlockRules.h"

bool stdBlockSetup(int idx, BlockSetup *quick, BlockSetup *step)
{
    // Every position relative to the edge and every value in eV; the point
    // counts follow from the deltas.
    const QStringList wide = {"R-300", "R-40", "R+50", "R+500", "R+1100"};
    switch (idx) {
    case 0: // XAFS
        *quick = {1, {"R-300", "R+1100"}, {}, {0.3}};
        *step = {4, wide, {}, {6.5, 0.3, 2.5, 6.0}};
        return true;
    case 1: // XANES
        *quick = {1, {"R-300", "R+500"}, {}, {0.3}};
        *step = {3, wide.mid(0, 4), {}, {6.5, 0.3, 10.0}};
        return true;
    case 2: // EXAFS
        *quick = {1, {"R-300", "R+1100"}, {}, {0.3}};
        *step = {4, wide, {}, {6.5, 1.0, 2.5, 6.0}};
        return true;
    default:
        return false;
    }
}

double measTimeOf(const QString &measTimes, int i)
{
    QString text = measTimes;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList items = text.simplified().split(QLatin1Char(' '));
    return items.at(qBound(0, i, items.size() - 1)).toDouble();
}
