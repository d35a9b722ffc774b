#pragma once

#include "xray/Units.h"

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
    QString refused; // the first record out of range, cut short; nothing is read then
};

// What the positions of a file refer to, and how many blocks a set may have.
struct BlockFileFrame
{
    double edge = 0; // eV, of relative positions in "A" or "deg"
    double d = Units::startD; // A, spacing of the crystal the angles are for
    int maxBlocks = 0;
};

// Reads the "U", "QN", "QB", "SN" and "SB" records of a block-definition file.
// Positions are written in the unit of the "U" record before them and come
// back in eV. The "N" and "B" records only repeat the set in use and are not
// read. A unit outside the four or a count outside 1 to maxBlocks stops the
// reading and names the record in refused. False when the file cannot be opened.
bool readBlockFileData(const QString &fname, const BlockFileFrame &frame, BlockFileData *data);

// A position text of a block file in the given unit as a setStartPos text in eV.
QString blockFileStartInEV(const QString &text, int unit, const BlockFileFrame &frame);
