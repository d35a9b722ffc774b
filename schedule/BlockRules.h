#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Arguments of Blocks::applySetup.
struct BlockSetup
{
    int blocks = 0;
    QStringList starts; // eV, "R" for relative to the edge
    QList<int> points;
    QList<double> deltas; // eV
};

// The standard setups by StdBlockType index: 0 XAFS, 1 XANES, 2 EXAFS. False,
// and nothing written, for any other index.
bool stdBlockSetup(int idx, BlockSetup *quick, BlockSetup *step);

// Measurement time of block i from a MeasTimes text ("1, 1, 5, 10"); blocks
// beyond the last item take the last one, items that are no number give 0.
double measTimeOf(const QString &measTimes, int i);
