#include "schedule/BlockFile.h"

#include "xray/Units.h"

#include <QFile>
#include <QTextStream>

namespace {

// Full precision, so that a converted position loses nothing of the file's digits.
QString exactText(double x)
{
    return QString::number(x, 'g', 17);
}

// The number of a "U", "QN" or "SN" record; missing is the default. False for
// a number that is no integer or lies outside first to last.
bool numberOf(const QStringList &tokens, int missing, int first, int last, int *n)
{
    bool isNumber = true;
    *n = tokens.size() < 2 ? missing : tokens.at(1).toInt(&isNumber, 10);
    return isNumber && *n >= first && *n <= last;
}

void appendBlock(BlockFileSet *set, const QStringList &tokens, int unit,
                 const BlockFileFrame &frame)
{
    if (tokens.size() > 2)
        set->starts.append(blockFileStartInEV(tokens.at(2), unit, frame));
    if (tokens.size() > 3)
        set->points.append(tokens.at(3).toInt(nullptr, 10));
    if (tokens.size() > 4)
        set->times.append(tokens.at(4));
}

} // namespace

QString blockFileStartInEV(const QString &text, int unit, const BlockFileFrame &frame)
{
    if (unit == UnitEV)
        return text;
    if (!Units::isRelative(text))
        return exactText(units.toKeV(unit, text.toDouble(), frame.d) * 1000);
    // Relative offsets follow the typing rule of the nodes; an energy offset stays
    // one, so that the position follows the edge as a typed one does.
    const double eV = units.relativeToEV(unit, text.mid(1).toDouble(), frame.edge, frame.d);
    if (unit == UnitKeV)
        return QLatin1Char('R') + exactText(eV - frame.edge);
    return exactText(eV);
}

bool readBlockFileData(const QString &fname, const BlockFileFrame &frame, BlockFileData *data)
{
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const int lastUnit = int(Units::unitNames().size()) - 1;
    QTextStream in(&file);
    while (!in.atEnd()) {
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
        if (!inRange) {
            data->refused = line.left(80);
            break;
        }
    }
    return true;
}
