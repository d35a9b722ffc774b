#include "exec/LineDuration.h"

#include "schedule/ScheduleLine.h"

namespace {

// BlockDefType and MeasDark indices.
constexpr int standardSetup = 0;
constexpr int darkInAnyCase = 1;

// Blocks of the standard setups by StdBlockType: XAFS and EXAFS have four,
// XANES three, as the step sets of the line's own standard setups do.
constexpr int stdBlocks[] = {4, 3, 4};

} // namespace

LineDuration::ScanKind LineDuration::kindOf(const ScheduleLine &line)
{
    return line.isStep() ? Step : Quick;
}

double LineDuration::measurementSeconds(const ScheduleLine &line)
{
    if (kindOf(line) == Quick)
        return line.measTime(0);
    if (line.blockSetup == standardSetup)
        return stdSetupSeconds(line);
    return ownBlocksSeconds(line);
}

double LineDuration::darkSeconds(const ScheduleLine &line)
{
    return line.dark == darkInAnyCase ? darkMeasSeconds : 0;
}

int LineDuration::stdBlockCount(int stdType)
{
    const int known = int(sizeof(stdBlocks) / sizeof(stdBlocks[0]));
    return stdType >= 0 && stdType < known ? stdBlocks[stdType] : 0;
}

double LineDuration::stdSetupSeconds(const ScheduleLine &line)
{
    double seconds = 0;
    const int n = stdBlockCount(line.stdType);
    for (int i = 0; i < n; i++)
        seconds += line.measTime(i) * stdPointsPerBlock;
    return seconds;
}

// Block-definition files and user blocks: the blocks the engine sends, those
// of the set in use.
double LineDuration::ownBlocksSeconds(const ScheduleLine &line)
{
    double seconds = 0;
    for (int i = 0; i < line.blocks.size(); i++)
        seconds += line.measTime(i) * line.blocks.at(i).points;
    return seconds;
}
