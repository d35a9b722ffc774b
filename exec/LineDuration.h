#pragma once

class ScheduleLine;

// How long the measurement program counts for one schedule line, read from
// the line as the engine sends it: a quick scan counts for its
// measurement time; a step scan for time x points of every block, the points
// of a standard setup being those of the measurement program's own blocks.
class LineDuration
{
public:
    enum ScanKind { Quick = 0, Step = 1 };

    // Points of every block of the measurement program's standard setups.
    static constexpr int stdPointsPerBlock = 50;
    // The engine asks for a dark measurement of this length ("SetMeasDarkTime 10").
    static constexpr double darkMeasSeconds = 10;

    static ScanKind kindOf(const ScheduleLine &line);
    static double measurementSeconds(const ScheduleLine &line);
    // The dark measurement made before the line: only for the "in any case" choice.
    static double darkSeconds(const ScheduleLine &line);
    // Blocks the measurement program answers for a standard setup, by
    // StdBlockType (XAFS, XANES, EXAFS); 0 for any other index.
    static int stdBlockCount(int stdType);

private:
    static double stdSetupSeconds(const ScheduleLine &line);
    static double ownBlocksSeconds(const ScheduleLine &line);
};
