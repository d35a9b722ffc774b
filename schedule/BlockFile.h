#pragma once

#include "xray/Units.h"

#include <QList>
#include <QString>
#include <QStringList>

// Block-definition files: a "U" record with the unit of the positions, then
// for each block set a count record ("QN" quick, "SN" step) and a record per
// node ("QB", "SB": index, position, points, time); "N" and "B" records in
// front repeat the set in use.
class BlockFile
{
public:
    // What the positions of a file refer to, and how many blocks a set may have.
    struct Frame
    {
        double edge = 0; // eV, of relative positions in "A" or "deg"
        double d = Units::startD; // A, spacing of the crystal the angles are for
        int maxBlocks = 0;
    };

    // What a file holds for one block set, in file order; the starts are texts
    // for OneBlock::setStartPos (eV, "R" relative to the edge).
    struct Set
    {
        QStringList starts;
        QList<int> points;
        QStringList times;
    };

    // What is read from a file.
    struct Data
    {
        bool hasUnit = false;
        int unit = 0; // of the last "U" record
        bool hasQuickCount = false;
        int quickCount = 0;
        bool hasStepCount = false;
        int stepCount = 0;
        Set quick;
        Set step;
        QString refused; // the first record out of range, cut short; nothing is read then
    };

    // One block set as it is written: its count, and the positions of its
    // nodes in the file's unit (each block's start, then the last one's end)
    // with the points and the time (s) of each block.
    struct Records
    {
        int count = 0;
        QList<double> positions;
        QList<int> points;
        QList<double> times;
    };

    // What a file is written from.
    struct Content
    {
        int unit = 0;
        bool stepInUse = false; // "N" and "B" repeat the step set, else the quick set
        Records quick;
        Records step;
    };

    // Reads the "U", "QN", "QB", "SN" and "SB" records. Positions are written
    // in the unit of the "U" record before them and come back in eV. The "N"
    // and "B" records only repeat the set in use and are not read. A unit
    // outside the four or a count outside 1 to maxBlocks stops the reading and
    // names the record in refused. False, with the reason in *why, when the
    // file cannot be read.
    static bool read(const QString &fname, const Frame &frame, Data *data, QString *why = nullptr);
    // A position text of a file in the given unit as a setStartPos text in eV.
    static QString startInEV(const QString &text, int unit, const Frame &frame);

    // Replaces the file at path only by a complete new one; false, with a
    // diagnostic and the reason in *error when given, when it was not written.
    static bool write(const QString &path, const Content &content, QString *error = nullptr);

    // 1 for a 9809 measurement data file, which is never read as a block
    // file, 2 when the file cannot be read (the reason in *why), else 0.
    static int is9809File(const QString &fname, QString *why = nullptr);
};
