/*
 * Builds the configuration and the schedule lines that tests work on. loadDefs writes the choice
 * lists and a test's own definitions to a file, reads it into the shared config and fills the
 * definition tables, which must happen before lines are made, as their choices are looked up
 * there. newLine and lineValue take the same marked item list, one giving a widget and the other a
 * plain value.
 */
#include "ScheduleFixture.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/ScheduleEdit.h"
#include "schedule/BlockRules.h"
#include "schedule/ScheduleLine.h"

#include <QFile>

namespace ScheduleFixture {

const char choiceDefs[] = "DARK - NONE\nDARK Y YES\nDARK N NO\n"
                          "TUNE - NONE\nTUNE Y YES\nTUNE N NO\n"
                          "SCAN_TYPE Quick Q\nSCAN_TYPE Step S\n"
                          "MEAS_MODE Trans T\nMEAS_MODE Fluo F\n"
                          "BLK_SETUP Standard Std\nBLK_SETUP File\nBLK_SETUP User\n"
                          "STD_TYPE XAFS\nSTD_TYPE XANES\nSTD_TYPE EXAFS\n";

bool readConfigText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    // Closing flushes the buffered text, which readFile needs to find on disk. Clearing config
    // then removes what an earlier test loaded.
    file.close();
    config.clear();
    return config.readFile(path);
}

bool loadDefs(const QString &path, const QByteArray &defs)
{
    if (!readConfigText(path, QByteArray(choiceDefs) + defs))
        return false;
    loadMeasDefs();
    return true;
}

ScheduleEdit *newLine(QStringList values, QString *blocks)
{
    // The list must not be empty. "unchecked" is taken off first because it stands behind the
    // "=..." item.
    const bool off = values.last() == QLatin1String("unchecked");
    if (off)
        values.removeLast();
    blocks->clear();
    if (values.last().startsWith(QLatin1Char('=')))
        *blocks = values.takeLast().mid(1);
    auto *line = new ScheduleEdit;
    line->setValues(values);
    line->Exec->setChecked(!off);
    return line;
}

ScheduleLine lineValue(QStringList values)
{
    const bool off = values.last() == QLatin1String("unchecked");
    if (off)
        values.removeLast();
    QStringList nodes;
    if (values.last().startsWith(QLatin1Char('=')))
        nodes = values.takeLast().mid(1).split(QLatin1Char(' '));
    ScheduleLine line = ScheduleLine::fromItems(values);
    line.exec = !off;
    QList<double> energies;
    for (const QString &node : std::as_const(nodes))
        energies << node.toDouble();
    BlockSetup quick;
    BlockSetup step;
    // Node energies given by the test win over the standard setup.
    if (energies.isEmpty() && line.blockSetup == 0 && stdBlockSetup(line.stdType, &quick, &step)) {
        const BlockSetup &used = line.isStep() ? step : quick;
        // A set of n blocks needs n + 1 nodes. The first character of each start is dropped and
        // the rest is an offset in eV: "-100" after it gives the edge energy less 100.
        for (int i = 0; i <= used.blocks && i < used.starts.size(); i++)
            energies << line.edgeEnergy() + used.starts.at(i).mid(1).toDouble();
    }
    line.blocks.clear();
    // Neighbouring nodes share a border: "=8900 9000 9700" gives the blocks 8900 to 9000 and 9000
    // to 9700.
    for (int i = 0; i + 1 < energies.size(); i++) {
        ScheduleLine::Block block;
        block.startEv = block.start = energies.at(i);
        block.endEv = block.end = energies.at(i + 1);
        block.points = 100;
        line.blocks << block;
    }
    line.blockCount = qMax(1, int(line.blocks.size()));
    return line;
}

QStringList unchecked(QStringList values)
{
    values << QStringLiteral("unchecked");
    return values;
}

} // namespace ScheduleFixture
