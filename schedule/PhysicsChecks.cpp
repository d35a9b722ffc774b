/*
 * Compares what the schedule lines would scan with the data of their elements and crystals, and
 * the lines with each other. check() first collects the warnings of each line on its own, then
 * lets sameDataFile() and sharedHolder() add theirs to the same per-line lists, and finally
 * flattens these into one list in line order. Energies are compared in eV, while edge tables hold
 * keV and messages show keV.
 */
#include "schedule/PhysicsChecks.h"

#include "app/MeasDefs.h"
#include "app/TextUtils.h"
#include "schedule/BlockRules.h"
#include "schedule/ScheduleLine.h"
#include "schedule/TargetRules.h"

#include <QHash>

#include <algorithm>

namespace {

using Scan = PhysicsChecks::Scan;

// Gives the range from the start of the first block to the end of the last. The two are sorted, so
// a scan that runs downwards still has low below high; without blocks both are 0.
Scan scanOf(const ScheduleLine &line, const aAtom &atom)
{
    const double first = line.blocks.isEmpty() ? 0 : line.blocks.first().startEv;
    const double last = line.blocks.isEmpty() ? first : line.blocks.last().endEv;
    return Scan {TargetRules::edgeEnergy(atom, line.edgeNo()), std::min(first, last),
                 std::max(first, last)};
}

QString keV(double eV)
{
    return numberText(eV / 1000);
}

// The lowest edge of the element above the given energy; -1 when none.
int nextEdgeAbove(const aAtom &atom, double eV)
{
    int next = -1;
    // Looks at every edge, so the table need not be sorted. The comparison is strict, which keeps
    // the edge at eV itself from being its own next edge.
    for (int i = 0; i < atom.edges.size(); i++) {
        const double e = atom.edges.at(i).energy * 1000;
        if (e > eV && (next < 0 || e < atom.edges.at(next).energy * 1000))
            next = i;
    }
    return next;
}

bool isChecked(const ScheduleLine &line)
{
    return line.exec;
}

} // namespace

QList<PhysicsChecks::Warning> PhysicsChecks::check(const QList<ScheduleLine> &lines)
{
    // One list for each line, in the order of lines, so that the checks between lines can add to
    // found[i] by line index.
    QList<QStringList> found;
    found.reserve(lines.size());
    for (const ScheduleLine &line : lines)
        found << lineWarnings(line);
    sameDataFile(lines, found);
    sharedHolder(lines, found);
    QList<Warning> result;
    for (int i = 0; i < found.size(); i++) {
        for (const QString &text : qAsConst(found.at(i)))
            result << Warning {i, text};
    }
    return result;
}

// An element without data for the edge has nothing to measure against.
QStringList PhysicsChecks::lineWarnings(const ScheduleLine &line)
{
    const aAtom atom = line.atom();
    const Scan scan = scanOf(line, atom);
    // Without a known atom or edge none of the four checks runs, not even the count of times. The
    // return also comes before the edge is looked up by its number.
    if (atom.name.isEmpty() || scan.edge <= 0)
        return QStringList();
    const QString edge = atom.edges.at(line.edgeNo()).name;
    // The line counts crystals from 1 with 0 for none, so subtracting 1 gives the table index or
    // -1.
    const QStringList all = {edgeOutside(atom.name, edge, scan), nextEdgeReached(atom, scan),
                             edgeOutsideCrystal(atom.name, edge, scan.edge, line.crystal - 1),
                             timesBeyondBlocks(line)};
    QStringList warnings;
    for (const QString &w : all) {
        if (!w.isEmpty())
            warnings << w;
    }
    return warnings;
}

QString PhysicsChecks::edgeOutside(const QString &element, const QString &edge, const Scan &scan)
{
    // An edge exactly at either end of the scan counts as contained.
    if (scan.low <= scan.edge && scan.edge <= scan.high)
        return QString();
    return tr("The scan from %1 to %2 keV does not contain the %3 %4 edge (%5 keV).")
        .arg(keV(scan.low), keV(scan.high), element, edge, keV(scan.edge));
}

QString PhysicsChecks::nextEdgeReached(const aAtom &atom, const Scan &scan)
{
    const int next = nextEdgeAbove(atom, scan.edge);
    // Reaching the next edge is enough: with that edge at 7.5 keV, a scan up to 7500 eV is warned
    // about and one up to 7499 is not.
    if (next < 0 || scan.high < atom.edges.at(next).energy * 1000)
        return QString();
    return tr("The scan ends at %1 keV, past the %2 %3 edge at %4 keV.")
        .arg(keV(scan.high), atom.name, atom.edges.at(next).name,
             keV(atom.edges.at(next).energy * 1000));
}

// crystal: index in the crystal table; "-" (-1) has no range to leave.
QString PhysicsChecks::edgeOutsideCrystal(const QString &element, const QString &edge, double eV,
                                          int crystal)
{
    if (crystal < 0 || crystal >= crystals.size())
        return QString();
    const Crystal &c = crystals.at(crystal);
    // Both limits belong to the range, so an edge exactly at maxE or minE gives no warning.
    if (eV > c.maxE) {
        return tr("The %1 %2 edge (%3 keV) is above the range of %4 (up to %5 keV).")
            .arg(element, edge, keV(eV), c.name, keV(c.maxE));
    }
    if (eV < c.minE) {
        return tr("The %1 %2 edge (%3 keV) is below the range of %4 (from %5 keV).")
            .arg(element, edge, keV(eV), c.name, keV(c.minE));
    }
    return QString();
}

// Times the blocks never use are a typing slip: a step scan takes one a
// block, a quick scan one for the whole scan.
QString PhysicsChecks::timesBeyondBlocks(const ScheduleLine &line)
{
    QString text = line.measTimes;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    // Splits as the field check does, at commas and spaces, so "1, 2 3" counts as three times.
    const int times = int(text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    const int used = line.isStep() ? line.blockCount : 1;
    // Only a surplus is reported. Three times for two blocks in a step scan give a warning; one
    // time for two blocks does not.
    if (times <= used)
        return QString();
    return line.isStep()
        ? tr("%1 measurement times are given for %2 blocks; those beyond the blocks are not used.")
              .arg(times)
              .arg(used)
        : tr("%1 measurement times are given for a quick scan, which takes one.").arg(times);
}

// Each line of a group names the first other line of the group.
void PhysicsChecks::sameDataFile(const QList<ScheduleLine> &lines, QList<QStringList> &found)
{
    // Groups line indexes by trimmed file name, with case kept. Indexes are added in rising order,
    // so first() is the earliest line of the group.
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < lines.size(); i++) {
        const QString name = lines.at(i).dataFile.trimmed();
        if (isChecked(lines.at(i)) && !name.isEmpty())
            byName[name] << i;
    }
    // A hash has no fixed order, but a line is in one group at most and gets at most one text
    // here, so the order of the warnings does not depend on it.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const QList<int> &group = it.value();
        if (group.size() < 2)
            continue;
        for (int i : group) {
            const int other = i == group.first() ? group.at(1) : group.first();
            // Both values go in with one arg() call, so a percent sign in the file name cannot be
            // mistaken for the second marker.
            found[i] << tr("Data file %1 is also used by line %2.")
                            .arg(it.key(), QString::number(other + 1));
        }
    }
}

// Each line names a line of the holder with another sample id: the first
// line of the group, or for the first line's own sample the first other one.
void PhysicsChecks::sharedHolder(const QList<ScheduleLine> &lines, QList<QStringList> &found)
{
    QHash<int, QList<int>> byHolder;
    QStringList samples;
    for (int i = 0; i < lines.size(); i++) {
        // Added for unchecked lines too, because samples is read by line index.
        samples << lines.at(i).sampleId.trimmed();
        bool isNumber = false;
        // Holders are grouped by number, so "1" and "01" are the same holder. Text that is no
        // number, or is below 1, joins no group; the field check reports it.
        const int holder = lines.at(i).holder.toInt(&isNumber, 10);
        if (isChecked(lines.at(i)) && isNumber && holder >= 1)
            byHolder[holder] << i;
    }
    for (auto it = byHolder.cbegin(); it != byHolder.cend(); ++it) {
        const QList<int> &group = it.value();
        const QString &firstSample = samples.at(group.first());
        // Finds the first line whose sample differs from that of the group's first line. When
        // there is none, the holder carries a single sample and the group is passed over.
        const auto other = std::find_if(group.cbegin(), group.cend(),
                                        [&](int j) { return samples.at(j) != firstSample; });
        if (other == group.cend())
            continue;
        for (int i : group) {
            const int j = samples.at(i) == firstSample ? *other : group.first();
            found[i] << tr("Holder %1 also holds sample %2 in line %3.")
                            .arg(QString::number(it.key()), samples.at(j), QString::number(j + 1));
        }
    }
}
