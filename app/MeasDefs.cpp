/*
 * Builds the global choice lists and tables from the entries of config, and answers look-ups in
 * them. The configuration must be read before loadMeasDefs() or buildMeasDefs() runs, since both
 * take what config holds at that moment. Each table is emptied or replaced before it is filled, so
 * building again does not double the lines. Indexes are positions in line order, and an index kept
 * from before a rebuild may then mean another line.
 */
#include "app/MeasDefs.h"

#include "app/Config.h"
#include "app/TextUtils.h"
#include "xray/XrayDataBase.h"

#include <algorithm>

DefList darkDefs;
DefList tuneDefs;
DefList scanTypeDefs;
DefList measModeDefs;
DefList blkSetupDefs;
DefList stdTypeDefs;

QList<Crystal> crystals;
double maxCrystalE = 0;
QList<MeasModeCode> qMeasModes;
QList<MeasModeCode> sMeasModes;
QList<OpticsMode> opticsModes;
int defaultOpticsMode = 0;

namespace {

QString itemAt(const QStringList &items, int i)
{
    return i < items.size() ? items.at(i) : QString();
}

void loadCrystals()
{
    crystals.clear();
    maxCrystalE = 0;
    for (const QString &rest : config.valuesOf(QStringLiteral("Crystal"))) {
        const QStringList items = getItems(rest);
        Crystal crystal;
        crystal.name = itemAt(items, 0);
        crystal.d = itemAt(items, 1).toDouble();
        crystal.minE = itemAt(items, 2).toDouble();
        crystal.maxE = itemAt(items, 3).toDouble();
        // The items after name, spacing and the two energies are aliases; the name joins them so
        // that crystalIndexOf() needs to search only one list.
        crystal.aliases = items.mid(4);
        crystal.aliases.append(crystal.name);
        crystals.append(crystal);
        maxCrystalE = std::max(maxCrystalE, crystal.maxE);
    }
}

void loadDefList(DefList &list, const QString &keyword)
{
    list.clear();
    for (const QString &rest : config.valuesOf(keyword))
        list.append(getItems(rest));
}

// The comparison is case-sensitive: "F" gives 1, but "f" gives 0.
int measKindOf(const QString &text)
{
    static const QStringList fluorescence {QStringLiteral("F"), QStringLiteral("Fluo"),
                                           QStringLiteral("1")};
    // "T", "Trans", "0" and anything unrecognised are transmission.
    return fluorescence.contains(text) ? 1 : 0;
}

QList<MeasModeCode> loadMeasModeCodes(const QString &keyword)
{
    QList<MeasModeCode> codes;
    for (const QString &rest : config.valuesOf(keyword)) {
        const QStringList items = getItems(rest);
        codes.append(MeasModeCode {measKindOf(itemAt(items, 0)), itemAt(items, 1).toInt()});
    }
    return codes;
}

void loadOpticsModes()
{
    opticsModes.clear();
    for (const QString &rest : config.valuesOf(QStringLiteral("OpticsMode"))) {
        const QStringList items = getItems(rest);
        const double e1 = itemAt(items, 1).toDouble();
        const double e2 = itemAt(items, 2).toDouble();
        OpticsMode mode;
        // The two energies may be written in either order: "9000 5000" becomes the range 5000 to
        // 9000.
        mode.minE = std::min(e1, e2);
        mode.maxE = std::max(e1, e2);
        for (const QString &name : items.mid(3)) {
            if (!name.isEmpty())
                mode.modeNames.append(name);
        }
        opticsModes.append(mode);
    }
    defaultOpticsMode
        = config.value(QStringLiteral("DefaultOpticsMode"), QStringLiteral("0")).toInt();
    // With no optics mode configured this also settles on 0, which is no valid index then;
    // opticsModeIndex() tests for the empty table first.
    if (defaultOpticsMode < 0 || defaultOpticsMode >= opticsModes.size())
        defaultOpticsMode = 0;
}

} // namespace

void loadMeasDefs()
{
    xrayDataBase.loadWhenAsked(QStringLiteral(":XrayDataBase2.txt"));
    buildMeasDefs();
}

void buildMeasDefs()
{
    loadCrystals();
    loadDefList(darkDefs, QStringLiteral("DARK"));
    loadDefList(tuneDefs, QStringLiteral("TUNE"));
    loadDefList(scanTypeDefs, QStringLiteral("SCAN_TYPE"));
    loadDefList(measModeDefs, QStringLiteral("MEAS_MODE"));
    loadDefList(blkSetupDefs, QStringLiteral("BLK_SETUP"));
    loadDefList(stdTypeDefs, QStringLiteral("STD_TYPE"));
    qMeasModes = loadMeasModeCodes(QStringLiteral("Q_MEAS_MODE"));
    sMeasModes = loadMeasModeCodes(QStringLiteral("S_MEAS_MODE"));
    loadOpticsModes();
}

int crystalIndexOf(const QString &text)
{
    for (int i = 0; i < crystals.size(); i++) {
        if (crystals.at(i).aliases.contains(text))
            return i;
    }
    return -1;
}

int measModeCode(int measMode, int scanType)
{
    if (scanType != 0 && scanType != 1)
        return 0;
    const QList<MeasModeCode> &table = scanType == 0 ? qMeasModes : sMeasModes;
    for (const MeasModeCode &entry : table) {
        // The first line of a kind wins; later ones with the same kind are not reached.
        if (entry.kind == measMode)
            return entry.code;
    }
    return 0;
}

int opticsModeIndex(double eV)
{
    if (opticsModes.isEmpty())
        return -1;
    for (int i = 0; i < opticsModes.size(); i++) {
        // Both ends belong to the range, so where 5000 to 9000 is followed by 9000 to 12000, an
        // energy of 9000 takes the earlier line.
        if (opticsModes.at(i).minE <= eV && eV <= opticsModes.at(i).maxE)
            return i;
    }
    return defaultOpticsMode;
}
