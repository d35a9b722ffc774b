/*
 * Turns the item list of a schedule line into a value and back, and derives the target and the
 * block-file data from it. fromItems and toItems walk the same 18 fixed items in the same order,
 * followed by the blocks, so a change to one needs the same change in the other. The element and
 * edge stay as text and are resolved through TargetRules on each call. fileContent and afterFile
 * carry the two block sets to and from a block-definition file.
 */
#include "schedule/ScheduleLine.h"

#include "app/MeasDefs.h"
#include "schedule/BlockRules.h"
#include "schedule/TargetRules.h"
#include "xray/Units.h"

namespace {

QString nameOf(const QStringList &names, int i)
{
    return names.value(i);
}

// The line counts crystals from 1 because 0 is "-", so 2 names crystals.at(1). An index beyond the
// table gives an empty text.
QString crystalName(int i)
{
    if (i == 0)
        return QStringLiteral("-");
    return i > 0 && i - 1 < crystals.size() ? crystals.at(i - 1).name : QString();
}

BlockFile::Records recordsOf(const ScheduleLine::FileSet &set)
{
    // The times text is spread out to one time per entry of points, so a set of 5 positions and 4
    // points gets 4 times.
    BlockFile::Records records;
    records.count = set.count;
    records.positions = set.positions;
    records.points = set.points;
    for (int i = 0; i < set.points.size(); i++)
        records.times << measTimeOf(set.times, i);
    return records;
}

// The end records carry no time.
QString fileTimes(const BlockFile::Set &set, int blocks, const QString &kept)
{
    // Cutting at the block count drops the times of the end records: with 3 blocks, four times
    // become the first three. When nothing is left, the kept text stands.
    const QStringList times = set.times.mid(0, blocks);
    return times.isEmpty() ? kept : times.join(QStringLiteral(", "));
}

} // namespace

ScheduleLine ScheduleLine::fromItems(const QStringList &items, const ScheduleLine &base)
{
    ScheduleLine line = base;
    // Base supplies defaults for the fields only; its blocks must not mix with those the items
    // give.
    line.blocks.clear();
    int k = 0;
    // k moves on only when an item is taken, so once the list runs out every later step is skipped
    // and base's values remain.
    const auto has = [&] { return k < items.size(); };
    for (QString *text : {&line.holder, &line.sampleId, &line.comment, &line.reference,
                          &line.dataFile, &line.element, &line.edge}) {
        if (has())
            *text = items.at(k++);
    }
    const struct
    {
        int *index;
        const DefList *defs;
    } choices[] = {{&line.dark, &darkDefs},           {&line.tuning, &tuneDefs},
                   {&line.crystal, nullptr}, // by its aliases
                   {&line.scanType, &scanTypeDefs},   {&line.measMode, &measModeDefs},
                   {&line.blockSetup, &blkSetupDefs}, {&line.stdType, &stdTypeDefs}};
    for (const auto &choice : choices) {
        if (!has())
            break;
        // The + 1 moves from the crystal table's index to the line's numbering; crystalName takes
        // it off again.
        const QString &text = items.at(k++);
        *choice.index = choice.defs ? choice.defs->indexOf(text) : crystalIndexOf(text) + 1;
    }
    if (has())
        line.blockFile = items.at(k++);
    if (has())
        line.measTimes = items.at(k++);
    // A text that is no number gives 0 here, not base's count.
    if (has())
        line.blockCount = items.at(k++).toInt(nullptr, 10);
    // Unlike the choices above, an unknown unit name leaves base's unit in place.
    if (has()) {
        const int unit = Units::unitNames().indexOf(items.at(k++));
        if (unit >= 0)
            line.unit = unit;
    }
    // With 23 items the blocks start at k = 18: the first takes three, the second has 23 - 21 = 2
    // texts and an empty delta. Only the points are turned into a number; the numeric starts and
    // ends stay 0.
    for (; has(); k += 3) {
        Block block;
        block.texts = int(qMin<qsizetype>(3, items.size() - k));
        block.startText = items.at(k);
        block.pointsText = items.value(k + 1);
        block.deltaText = items.value(k + 2);
        block.points = block.pointsText.toInt(nullptr, 10);
        line.blocks.append(block);
    }
    return line;
}

ScheduleLine ScheduleLine::fromItems(const QStringList &items)
{
    return fromItems(items, ScheduleLine());
}

// Element and edge are written as resolved, so an edge text the table does not know comes out as
// the name of the edge chosen for it.
QStringList ScheduleLine::toItems() const
{
    QStringList items = {holder,
                         sampleId,
                         comment,
                         reference,
                         dataFile,
                         atom().name,
                         edgeName(),
                         nameOf(darkDefs.names, dark),
                         nameOf(tuneDefs.names, tuning),
                         crystalName(crystal),
                         nameOf(scanTypeDefs.names, scanType),
                         nameOf(measModeDefs.names, measMode),
                         nameOf(blkSetupDefs.names, blockSetup),
                         nameOf(stdTypeDefs.names, stdType),
                         blockFile,
                         measTimes,
                         QString::number(blockCount),
                         nameOf(Units::unitNames(), unit)};
    Q_ASSERT(items.size() == fieldItems);
    items << blockItems();
    return items;
}

// Writes as many texts as the block was given, so a short last block does not grow empty items on
// its way back to the file.
QStringList ScheduleLine::blockItems() const
{
    QStringList items;
    for (const Block &block : blocks) {
        items << block.startText;
        if (block.texts > 1)
            items << block.pointsText;
        if (block.texts > 2)
            items << block.deltaText;
    }
    return items;
}

aAtom ScheduleLine::atom() const
{
    return TargetRules::elementOf(element);
}

int ScheduleLine::z() const
{
    return atom().z;
}

int ScheduleLine::edgeNo() const
{
    return TargetRules::edgeOf(atom(), edge);
}

QString ScheduleLine::edgeName() const
{
    return TargetRules::edgeName(edgeNo());
}

double ScheduleLine::edgeEnergy() const
{
    return TargetRules::edgeEnergy(atom(), edgeNo());
}

double ScheduleLine::measTime(int i) const
{
    return measTimeOf(measTimes, i);
}

BlockFile::Content ScheduleLine::fileContent(int unit, bool stepInUse, const FileSet &quick,
                                             const FileSet &step)
{
    BlockFile::Content content;
    content.unit = unit;
    content.stepInUse = stepInUse;
    content.quick = recordsOf(quick);
    content.step = recordsOf(step);
    return content;
}

ScheduleLine::SetCounts ScheduleLine::afterFile(const SetCounts &kept, const BlockFile::Data &data)
{
    // The counts must be settled first, since fileTimes cuts the file's times at the new count.
    SetCounts counts = kept;
    if (data.hasQuickCount)
        counts.quickCount = data.quickCount;
    if (data.hasStepCount)
        counts.stepCount = data.stepCount;
    counts.quickTimes = fileTimes(data.quick, counts.quickCount, kept.quickTimes);
    counts.stepTimes = fileTimes(data.step, counts.stepCount, kept.stepTimes);
    return counts;
}
