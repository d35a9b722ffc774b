#pragma once

#include "app/DefList.h"

#include <QList>
#include <QString>
#include <QStringList>

// Choice lists and translation tables read from the configuration once at
// start-up. The line order of each keyword gives the meaning of an index.

struct Crystal
{
    QString name;
    double d = 0; // lattice spacing, A
    double minE = 0; // usable range, eV
    double maxE = 0;
    QStringList aliases; // as written, the name last; compared case-sensitively
};

struct MeasModeCode
{
    int kind = 0; // 0 transmission, 1 fluorescence
    int code = 0; // what the measurement program expects
};

struct OpticsMode
{
    double minE = 0; // eV
    double maxE = 0;
    QStringList modeNames; // one per crystal, in crystal table order
};

extern DefList darkDefs;
extern DefList tuneDefs;
extern DefList scanTypeDefs;
extern DefList measModeDefs;
extern DefList blkSetupDefs;
extern DefList stdTypeDefs;

extern QList<Crystal> crystals;
extern double maxCrystalE;
extern QList<MeasModeCode> qMeasModes; // quick scans
extern QList<MeasModeCode> sMeasModes; // step scans
extern QList<OpticsMode> opticsModes;
extern int defaultOpticsMode;

// Names the X-ray database (read at its first look-up), then builds every
// table from the configuration.
void loadMeasDefs();
// Builds every table from the configuration; the X-ray database is left as it is.
void buildMeasDefs();

// Index into crystals of the first crystal with the text among its aliases; -1 when none.
int crystalIndexOf(const QString &text);
// Code of the given measurement mode for scan type 0 (quick) or 1 (step); 0 when none.
int measModeCode(int measMode, int scanType);
// Index into opticsModes of the range holding the energy (eV), else
// defaultOpticsMode; -1 when no optics mode is configured at all.
int opticsModeIndex(double eV);
