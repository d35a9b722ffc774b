#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class ScheduleLine;

// The blocks of a line as the engine sends them to the measurement program
// (SetBlock: start, end, points and time of each block of the set in use, in
// the line's own unit) and the points the program walks from them. Whoever
// shows where a line's points fall reads them here, so that the picture is
// the run's.
class BlockPoints
{
    Q_DECLARE_TR_FUNCTIONS(BlockPoints)

public:
    struct Block
    {
        // The SetBlock items, as sent.
        QString startText;
        QString endText;
        QString timeText;
        QString pointsText;
        // What the program reads of them.
        double start = 0;
        double end = 0;
        double seconds = 0;
        int points = 0;
        // A block of p points starts its p points at its start, a width / p
        // apart; the last block also measures at its end. In the line's unit
        // and in eV.
        QList<double> positions;
        QList<double> energies;
    };

    // The blocks of the set in use, as SetBlock carries them.
    static QList<Block> of(const ScheduleLine &line);
    // What the engine sends for the line's own blocks: "SetBlockUnit u",
    // "SetBlockNum n" and one "SetBlock i start end 0 time points" a block.
    static QStringList commands(const ScheduleLine &line);
    // The blocks with their points; false, with the reason in *why, when a
    // block has no point or a position has no energy (an angle beyond the
    // crystal's reach, a wavelength of 0 or less).
    static bool withPoints(const ScheduleLine &line, QList<Block> *blocks, QString *why);
    // Photoelectron wave number (1/A) of energy eV above an edge at edgeEV:
    // sqrt(0.2625 (E - E0)); 0 at or below the edge.
    static double waveNumber(double eV, double edgeEV);
    static int pointCount(const QList<Block> &blocks);
};
