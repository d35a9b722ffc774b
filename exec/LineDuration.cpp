#include "exec/LineDuration.h"

#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"

namespace {

// BlockDefType and MeasDark indices.
constexpr int standardSetup = 0;
constexpr int darkInAnyCase = 1;

// Blocks of the standard setups by StdBlockType: XAFS and EXAFS have four,
// XANES three, as the step sets of the line's own standard setups do.
constexpr int stdBlocks[] = {4, 3, 4};

} // namespace

LineDuration::ScanKind LineDuration::kindOf(const ScheduleEdit *line)
{
    return line->ScanType->currentIndex() == 1 ? Step : Quick;
}

double LineDuration::measurementSeconds(const ScheduleEdit *line)
{
    if (kindOf(line) == Quick)
        return line->measTime(0);
    if (line->BlockDefType->currentIndex() == standardSetup)
        return stdSetupSeconds(line);
    return ownBlocksSeconds(line);
}

double LineDuration::darkSeconds(const ScheduleEdit *line)
{
    return line->MeasDark->currentIndex() == darkInAnyCase ? darkMeasSeconds : 0;
}

int LineDuration::stdBlockCount(int stdType)
{
    const int known = int(sizeof(stdBlocks) / sizeof(stdBlocks[0]));
    return stdType >= 0 && stdType < known ? stdBlocks[stdType] : 0;
}

double LineDuration::stdSetupSeconds(const ScheduleEdit *line)
{
    double seconds = 0;
    const int n = stdBlockCount(line->StdBlockType->currentIndex());
    for (int i = 0; i < n; i++)
        seconds += line->measTime(i) * stdPointsPerBlock;
    return seconds;
}

// Block-definition files and user blocks: the blocks the engine sends, from
// the set in use (its node count bounds the block count, as in the engine).
double LineDuration::ownBlocksSeconds(const ScheduleEdit *line)
{
    const Blocks *set = line->setInUse();
    const int n = qBound(0, line->BlockCount->value(), int(set->nodes.size()) - 1);
    double seconds = 0;
    for (int i = 0; i < n; i++)
        seconds += line->measTime(i) * set->nodes.at(i)->points();
    return seconds;
}
