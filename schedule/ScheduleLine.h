#pragma once

#include "schedule/BlockFile.h"
#include "xray/aAtom.h"

#include <QList>
#include <QString>
#include <QStringList>

// One schedule line as a plain value: what the engine, the planner, the
// checks and the history read of a line, and its text form, the items of its
// line in a schedule file. Choices are indices into their definition lists
// (the crystal's 0 is "-", the program's choice; a text no list holds reads
// as the list's first, as the line's boxes take it). The line's widget gives
// and takes it whole. A value made without
// items holds what a new line holds, the crystal left to the program.
class ScheduleLine
{
public:
    // One block of the set the scan type uses: it runs from its start to the
    // start of the next. The texts are the block's text form, the start as
    // the operator sees it (in the line's unit, maybe relative to the edge).
    struct Block
    {
        QString startText;
        QString pointsText;
        QString deltaText;
        // The texts the items gave: 3 but for a short last block.
        int texts = 3;
        double start = 0; // absolute, in the line's unit
        double end = 0;
        double startEv = 0;
        double endEv = 0;
        int points = 0;
    };

    // The items of the text form before the blocks.
    static constexpr int fieldItems = 18;

    bool exec = true;
    QString holder;
    QString sampleId = QStringLiteral("S001");
    QString comment = QStringLiteral("Cu Reference");
    QString reference;
    QString dataFile = QStringLiteral("Cu-0001.dat");
    QString element = QStringLiteral("Cu"); // a symbol or an atomic number, as written
    QString edge = QStringLiteral("K"); // the edge name as written
    int dark = 0;
    int tuning = 0;
    int crystal = 0;
    int scanType = 0; // 0 quick, 1 step
    int measMode = 0;
    int blockSetup = 0; // 0 standard, 1 block file, 2 the line's own blocks
    int stdType = 0;
    QString blockFile = QStringLiteral("MyBlock.prm");
    QString measTimes = QStringLiteral("300");
    int blockCount = 1;
    int unit = 0; // EnergyUnit
    QList<Block> blocks;

    // The line from the items of its text form as far as they go; what they
    // do not give is base's. The blocks are the ones the items give.
    static ScheduleLine fromItems(const QStringList &items, const ScheduleLine &base);
    static ScheduleLine fromItems(const QStringList &items);
    // The text form: the fixed items, then start, points and delta of each
    // block, the element and edge as they resolve.
    QStringList toItems() const;
    // The block items of the text form, as fromItems took them.
    QStringList blockItems() const;

    aAtom atom() const;
    int z() const;
    // The edge slot the line measures (see TargetRules::edgeOf).
    int edgeNo() const;
    QString edgeName() const;
    // Energy (eV) of that edge.
    double edgeEnergy() const;
    bool isStep() const { return scanType == 1; }
    // Measurement time of block i from measTimes.
    double measTime(int i) const;

    // A block set of the line as a block-definition file keeps it: its count
    // and times, and the positions (in the line's unit) and points of the
    // nodes the set shows, one position more than points.
    struct FileSet
    {
        int count = 0;
        QString times;
        QList<double> positions;
        QList<int> points;
    };
    // What a block-definition file is written from.
    static BlockFile::Content fileContent(int unit, bool stepInUse, const FileSet &quick,
                                          const FileSet &step);
    // The counts and times of both sets once a file is read: the file's where
    // it gives them, else as kept. A file gives one time per block.
    struct SetCounts
    {
        int quickCount = 0;
        QString quickTimes;
        int stepCount = 0;
        QString stepTimes;
    };
    static SetCounts afterFile(const SetCounts &kept, const BlockFile::Data &data);
};
