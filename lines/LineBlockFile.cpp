#include "lines/LineBlockFile.h"

#include "schedule/BlockRules.h"
#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"

namespace {

BlockFile::Records recordsOf(const Blocks *set, int count, const QString &times)
{
    BlockFile::Records records;
    records.count = count;
    for (int i = 0; i <= set->blockCount; i++)
        records.positions << set->nodes.at(i)->position();
    for (int i = 0; i < set->blockCount; i++) {
        records.points << set->nodes.at(i)->points();
        records.times << measTimeOf(times, i);
    }
    return records;
}

// One time per block the file gives; the end records carry none. Times the
// file does not give are kept.
QString fileTimes(const BlockFile::Set &set, int blocks, const QString &kept)
{
    const QStringList times = set.times.mid(0, blocks);
    return times.isEmpty() ? kept : times.join(QStringLiteral(", "));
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
    BlockFile::Content content;
    content.unit = line->BlockUnit->currentIndex();
    content.stepInUse = step;
    content.quick = recordsOf(line->quickSet, step ? line->quickBlocks : count,
                              step ? line->quickTimes : times);
    content.step
        = recordsOf(line->stepSet, step ? count : line->stepBlocks, step ? times : line->stepTimes);
    return content;
}

void LineBlockFile::apply(ScheduleEdit *line, const BlockFile::Data &data)
{
    // The set in use keeps its count and times in the widgets; they are
    // taken into the line's kept values first.
    const bool step = line->ScanType->currentIndex() == 1;
    (step ? line->stepBlocks : line->quickBlocks) = line->BlockCount->value();
    (step ? line->stepTimes : line->quickTimes) = line->MeasTimes->text();
    if (data.hasUnit) {
        line->quickSet->setUnit(data.unit);
        line->stepSet->setUnit(data.unit);
    }
    if (data.hasQuickCount)
        line->quickBlocks = data.quickCount;
    if (data.hasStepCount)
        line->stepBlocks = data.stepCount;
    line->quickSet->applySetup(line->quickBlocks, data.quick.starts, data.quick.points, {});
    line->quickTimes = fileTimes(data.quick, line->quickBlocks, line->quickTimes);
    line->stepSet->applySetup(line->stepBlocks, data.step.starts, data.step.points, {});
    line->stepTimes = fileTimes(data.step, line->stepBlocks, line->stepTimes);

    // The execution engine takes count, unit and times from the widgets.
    if (data.hasUnit)
        line->BlockUnit->setCurrentIndex(data.unit);
    line->newRequestedBlocks(step ? line->stepBlocks : line->quickBlocks);
    line->MeasTimes->setText(step ? line->stepTimes : line->quickTimes);
}
