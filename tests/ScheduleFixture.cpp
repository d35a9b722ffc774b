#include "ScheduleFixture.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/ScheduleEdit.h"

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

QStringList unchecked(QStringList values)
{
    values << QStringLiteral("unchecked");
    return values;
}

} // namespace ScheduleFixture
