/*
 * Judges one schedule line from plain values and returns everything in a Result: a level for each
 * field, two flags for each block, and the error and warning texts. check() runs the field tests
 * first and the blocks after them, which fixes the order of the texts. The remaining functions
 * only build translated strings and keep no state.
 */
#include "schedule/LineChecks.h"

#include "xray/XrayDataBase.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Stores the level of one field and, when bad, adds msg to the list that goes with the level. It
// overwrites the level, so a second test of the same field would hide the result of the first.
void test(LineChecks::Result &result, LineChecks::Field field, bool bad, LineChecks::Level level,
          const QString &msg)
{
    result.levels[field] = bad ? level : LineChecks::Normal;
    if (bad)
        (level == LineChecks::Error ? result.errs : result.warns) << msg;
}

// The items of a times text that no measurement could end with.
QStringList badTimes(const QString &measTimes)
{
    QString text = measTimes;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList items = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Blank text gives one empty item rather than an empty list, because the caller takes an empty
    // list to mean that the times are good.
    if (items.isEmpty())
        return {QString()};
    QStringList bad;
    for (const QString &item : items) {
        bool isNumber = false;
        const double t = item.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(t) || t <= 0 || t > LineChecks::maxMeasTime)
            bad << item;
    }
    return bad;
}

} // namespace

LineChecks::Result LineChecks::check(const Fields &fields, const QList<Block> &blocks)
{
    // Levels start as Normal, and DataFileName keeps that value because no test here sets it.
    Result result;
    bool isNumber = false;
    // Base 10 is given so that "010" is holder 10 and not an octal number.
    const int holder = fields.holderNo.toInt(&isNumber, 10);
    test(result, Holder, !isNumber || holder < 1, Error,
         QCoreApplication::translate("ScheduleEdit", "Holder No. must be specified."));
    test(result, Sample, fields.sampleId.simplified().isEmpty(), Warning,
         QCoreApplication::translate("ScheduleEdit", "Sample ID is not specified."));
    // An atom with z of 0 counts as not found, so a symbol absent from the table is an error just
    // like an empty one.
    test(result, Element, fields.element.isEmpty() || xrayDataBase.atomOf(fields.element).z == 0,
         Error, QCoreApplication::translate("ScheduleEdit", "Target Element must be specified."));
    test(result, Edge, !fields.edgeKnown, Warning,
         QCoreApplication::translate("ScheduleEdit", "Target Edge is not specified."));
    // A blank data file name is no slip: the start makes one (and the field
    // says so).
    const QStringList bad = badTimes(fields.measTimes);
    test(result, Times, !bad.isEmpty(), Error,
         QCoreApplication::translate("ScheduleEdit",
                                     "Meas. times must be numbers of seconds above 0 and at most "
                                     "%1 per point (%2).")
             .arg(maxMeasTime)
             .arg(bad.join(QStringLiteral(", "))));

    for (int i = 0; i < blocks.size(); i++) {
        const Block &block = blocks.at(i);
        const bool noPoints = block.points < 1;
        // The two flags exclude each other: a block without points gets only the error. With 5
        // points, a block from 7100 to 7100 eV is flagged, since equal ends count as not rising.
        const bool notUp = !noPoints && block.end <= block.start;
        // Both lists get an entry for each block, good or bad, so their indexes match those of
        // blocks.
        result.noPoints << noPoints;
        result.notUp << notUp;
        if (noPoints)
            result.errs << QCoreApplication::translate("ScheduleEdit",
                                                       "Block %1 needs at least one point.")
                               .arg(i + 1);
        if (notUp)
            result.warns << QCoreApplication::translate("ScheduleEdit",
                                                        "Block %1 does not end above its start.")
                                .arg(i + 1);
    }
    return result;
}

QString LineChecks::noErrors()
{
    return QCoreApplication::translate("ScheduleEdit", "No. Erros");
}

QString LineChecks::noWarnings()
{
    return QCoreApplication::translate("ScheduleEdit", "No. Warnings");
}

QString LineChecks::errorsLine(int idx, const QStringList &errs)
{
    // The joined texts go in last, so a percent sign with a digit in them is not taken for a place
    // marker.
    return QCoreApplication::translate("ScheduleEdit", "Schedule %1 Erro: %2")
        .arg(idx + 1)
        .arg(errs.join(QStringLiteral(", ")));
}

QString LineChecks::warningsLine(int idx, const QStringList &warns)
{
    return QCoreApplication::translate("ScheduleEdit", "Schedule %1 Warn: %2")
        .arg(idx + 1)
        .arg(warns.join(QStringLiteral(", ")));
}

QString LineChecks::edgeGuessLine(int idx, const QString &element, const QString &edge,
                                  const QString &guess)
{
    // One arg() call fills in all three names together, so a marker inside one of them is not
    // replaced by the next.
    return QCoreApplication::translate(
               "ScheduleEdit", "Schedule %1: Target (%2) Edge Name is Unknown (%3). Guess %4.")
        .arg(idx + 1)
        .arg(element, edge, guess);
}
