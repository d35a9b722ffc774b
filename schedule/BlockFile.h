#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a block-definition file holds for one block set, in file order; the
// starts are texts for OneBlock::setStartPos (eV, "R" relative to the edge).
struct BlockFileSet
{
    QStringList starts;
    QList<int> points;
    QStringList times;
};

struct BlockFileData
{
    bool hasUnit = false;
    int unit = 0; // of the last "U" record
    bool hasQuickCount = false;
    int quickCount = 0;
    bool hasStepCount = false;
    int stepCount = 0;
    BlockFileSet quick;
    BlockFileSet step;
};

// Reads the "U", "QN", "QB", "SN" and "SB" records of a block-definition file.
// Positions are written in the unit of the "U" record before them and come
// back in eV; edge (eV) is what relative positions in "A" or "deg" refer to.
// The "N" and "B" records only repeat the set in use and are not read.
// False when the file cannot be opened.
bool readBlockFileData(const QString &fname, double edge, BlockFileData *data);

// A position text of a block file in the given unit as a setStartPos text in eV.
QString blockFileStartInEV(const QString &text, int unit, double edge);
