#include "BlockFile.h"

#include "Units.h"

#include <QFile>
#include <QTextStream>

namespace {

// Full precision, so that a converted position loses nothing of the file's digits.
QString exactText(double x)
{
    return QString::number(x, 'g', 17);
}

int countOf(const QStringList &tokens)
{
    return tokens.size() < 2 ? 1 : tokens.at(1).toInt(nullptr, 10);
}

void appendBlock(BlockFileSet *set, const QStringList &tokens, int unit, double edge)
{
    if (tokens.size() > 2)
        set->starts.append(blockFileStartInEV(tokens.at(2), unit, edge));
    if (tokens.size() > 3)
        set->points.append(tokens.at(3).toInt(nullptr, 10));
    if (tokens.size() > 4)
        set->times.append(tokens.at(4));
}

} // namespace

QString blockFileStartInEV(const QString &text, int unit, double edge)
{
    if (unit == UnitEV)
        return text;
    if (!text.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return exactText(units.toKeV(unit, text.toDouble()) * 1000);
    // Relative offsets follow the typing rule of the nodes.
    const double v = text.mid(1).toDouble();
    if (unit == UnitKeV)
        return QLatin1Char('R') + exactText(v * 1000);
    return exactText(units.toKeV(unit, units.fromEV(unit, edge) + v) * 1000);
}

bool readBlockFileData(const QString &fname, double edge, BlockFileData *data)
{
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        if (line.isEmpty())
            continue;
        const QStringList tokens = line.split(QLatin1Char(' '));
        const QString &key = tokens.first();
        if (key == QLatin1String("U")) {
            data->hasUnit = true;
            data->unit = tokens.size() < 2 ? 0 : tokens.at(1).toInt(nullptr, 10);
        } else if (key == QLatin1String("QN")) {
            data->hasQuickCount = true;
            data->quickCount = countOf(tokens);
        } else if (key == QLatin1String("QB")) {
            appendBlock(&data->quick, tokens, data->unit, edge);
        } else if (key == QLatin1String("SN")) {
            data->hasStepCount = true;
            data->stepCount = countOf(tokens);
        } else if (key == QLatin1String("SB")) {
            appendBlock(&data->step, tokens, data->unit, edge);
        }
    }
    return true;
}
