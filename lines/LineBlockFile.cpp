#include "lines/LineBlockFile.h"

#include "schedule/ScheduleLine.h"
#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"

namespace {

// The nodes the set shows, whatever count the line keeps for it.
ScheduleLine::FileSet fileSetOf(const Blocks *set, int count, const QString &times)
{
    ScheduleLine::FileSet fileSet;
    fileSet.count = count;
    fileSet.times = times;
    for (int i = 0; i <= set->blockCount; i++)
        fileSet.positions << set->nodes.at(i)->position();
    for (int i = 0; i < set->blockCount; i++)
        fileSet.points << set->nodes.at(i)->points();
    return fileSet;
}

} // namespace

// quickBlocks/stepBlocks and quickTimes/stepTimes only keep the values of the
// scan type not selected; the selected one's are the BlockCount and MeasTimes
// fields.
BlockFile::Content LineBlockFile::contentOf(const ScheduleEdit *line)
{
    const bool step = line->ScanType->currentIndex() == 1;
    const int count = line->BlockCount->value();
    const QString times = line->MeasTimes->text();
    return ScheduleLine::fileContent(
        line->BlockUnit->currentIndex(), step,
        fileSetOf(line->quickSet, step ? line->quickBlocks : count,
                  step ? line->quickTimes : times),
        fileSetOf(line->stepSet, step ? count : line->stepBlocks, step ? times : line->stepTimes));
}

void LineBlockFile::apply(ScheduleEdit *line, const BlockFile::Data &data)
{
    // The set in use keeps its count and times in the widgets; they are
    // taken into the line's kept values first.
    const bool step = line->ScanType->currentIndex() == 1;
    (step ? line->stepBlocks : line->quickBlocks) = line->BlockCount->value();
    (step ? line->stepTimes : line->quickTimes) = line->MeasTimes->text();
    const ScheduleLine::SetCounts counts = ScheduleLine::afterFile(
        {line->quickBlocks, line->quickTimes, line->stepBlocks, line->stepTimes}, data);
    if (data.hasUnit) {
        line->quickSet->setUnit(data.unit);
        line->stepSet->setUnit(data.unit);
    }
    line->quickBlocks = counts.quickCount;
    line->stepBlocks = counts.stepCount;
    line->quickSet->applySetup(line->quickBlocks, data.quick.starts, data.quick.points, {});
    line->quickTimes = counts.quickTimes;
    line->stepSet->applySetup(line->stepBlocks, data.step.starts, data.step.points, {});
    line->stepTimes = counts.stepTimes;

    // The execution engine takes count, unit and times from the widgets.
    if (data.hasUnit)
        line->BlockUnit->setCurrentIndex(data.unit);
    line->newRequestedBlocks(step ? line->stepBlocks : line->quickBlocks);
    line->MeasTimes->setText(step ? line->stepTimes : line->quickTimes);
}
