/*
 * Reads and writes block-definition files as lines of space-separated records. Reading takes the
 * whole file into memory, then goes record by record: a unit record sets how the positions after
 * it are converted to eV, counts are checked against their range, and node records append to the
 * quick or the step set. Writing builds the whole text in memory before the file is replaced, with
 * the set in use first and then both sets.
 */
#include "schedule/BlockFile.h"

#include "app/FileWriter.h"
#include "app/RegularFile.h"
#include "app/TextUtils.h"
#include "schedule/ScheduleLog.h"
#include "xray/Units.h"

#include <QDebug>
#include <QTextStream>

namespace {

// Full precision, so that a converted position loses nothing of the file's digits.
QString exactText(double x)
{
    // 17 significant digits are enough to bring any double back unchanged from its text.
    return QString::number(x, 'g', 17);
}

// The number of a "U", "QN" or "SN" record; missing is the default. False for
// a number that is no integer or lies outside first to last.
bool numberOf(const QStringList &tokens, int missing, int first, int last, int *n)
{
    // Stays true when the number is missing, so that the default passes this test; the range
    // applies to it too. The value is stored in *n even when it is refused.
    bool isNumber = true;
    *n = tokens.size() < 2 ? missing : tokens.at(1).toInt(&isNumber, 10);
    return isNumber && *n >= first && *n <= last;
}

void appendBlock(BlockFile::Set *set, const QStringList &tokens, int unit,
                 const BlockFile::Frame &frame)
{
    // The index in the second token is ignored: the order in the file decides. A short record adds
    // only the fields it has, so the three lists can differ in length.
    if (tokens.size() > 2)
        set->starts.append(BlockFile::startInEV(tokens.at(2), unit, frame));
    if (tokens.size() > 3)
        set->points.append(tokens.at(3).toInt(nullptr, 10));
    if (tokens.size() > 4)
        set->times.append(tokens.at(4));
}

// A record per node; the end node carries no points and no time.
void writeRecords(QTextStream &out, const char *key, const BlockFile::Records &set)
{
    // For the end node value(i) lies past the end of both lists and gives 0, so its record still
    // has all its fields.
    for (int i = 0; i < set.positions.size(); i++) {
        out << key << ' ' << i << ' ' << numberText(set.positions.at(i)) << ' '
            << set.points.value(i) << ' ' << numberText(set.times.value(i)) << '\n';
    }
}

} // namespace

QString BlockFile::startInEV(const QString &text, int unit, const Frame &frame)
{
    if (unit == UnitEV)
        return text;
    if (!Units::isRelative(text))
        return exactText(units.toKeV(unit, text.toDouble(), frame.d) * 1000);
    // Relative offsets follow the typing rule of the nodes; an energy offset stays
    // one, so that the position follows the edge as a typed one does.
    const double eV = units.relativeToEV(unit, text.mid(1).toDouble(), frame.edge, frame.d);
    // With the edge at 8979 eV, a result of 9029 eV goes back as "R50".
    if (unit == UnitKeV)
        return QLatin1Char('R') + exactText(eV - frame.edge);
    return exactText(eV);
}

bool BlockFile::read(const QString &fname, const Frame &frame, Data *data, QString *why)
{
    QByteArray text;
    if (!RegularFile::read(fname, RegularFile::blockFile, &text, why, QIODevice::Text))
        return false;
    const int lastUnit = int(Units::unitNames().size()) - 1;
    QTextStream in(text);
    while (!in.atEnd()) {
        // Runs of blanks and tabs become one space here, so the split below yields no empty
        // tokens.
        const QString line = in.readLine().simplified();
        if (line.isEmpty())
            continue;
        const QStringList tokens = line.split(QLatin1Char(' '));
        const QString &key = tokens.first();
        bool inRange = true;
        if (key == QLatin1String("U")) {
            data->hasUnit = true;
            inRange = numberOf(tokens, UnitEV, 0, lastUnit, &data->unit);
        } else if (key == QLatin1String("QN")) {
            data->hasQuickCount = true;
            inRange = numberOf(tokens, 1, 1, frame.maxBlocks, &data->quickCount);
        } else if (key == QLatin1String("QB")) {
            appendBlock(&data->quick, tokens, data->unit, frame);
        } else if (key == QLatin1String("SN")) {
            data->hasStepCount = true;
            inRange = numberOf(tokens, 1, 1, frame.maxBlocks, &data->stepCount);
        } else if (key == QLatin1String("SB")) {
            appendBlock(&data->step, tokens, data->unit, frame);
        }
        // The records before this one stay in data and the result is still true, so a caller has
        // to look at refused as well.
        if (!inRange) {
            data->refused = line.left(80);
            break;
        }
    }
    return true;
}

bool BlockFile::write(const QString &path, const Content &content, QString *error)
{
    QByteArray text;
    QTextStream out(&text);
    const Records &inUse = content.stepInUse ? content.step : content.quick;
    out << "N " << inUse.count << '\n';
    out << "U " << content.unit << '\n';
    writeRecords(out, "B", inUse);
    out << "QN " << content.quick.count << '\n';
    writeRecords(out, "QB", content.quick);
    out << "SN " << content.step.count << '\n';
    writeRecords(out, "SB", content.step);
    // The stream buffers what it is given; without this, text could still lack the last records
    // when it is saved.
    out.flush();
    if (!FileWriter::saveWhole(path, text, error)) {
        qCDebug(lcSchedule) << "Can't write block-file" << path;
        return false;
    }
    return true;
}

int BlockFile::is9809File(const QString &fname, QString *why)
{
    QByteArray text;
    if (!RegularFile::read(fname, RegularFile::blockFile, &text, why, QIODevice::Text))
        return 2;
    // Only the first line is looked at; an empty file gives 0.
    const QString first = QTextStream(text).readLine();
    return first.contains(QLatin1String("9809")) ? 1 : 0;
}
