#pragma once

#include <QObject>
#include <QStringList>

// Display units of block positions; the index is what schedule lines, block
// files and remote commands carry.
enum EnergyUnit : int { UnitEV = 0, UnitKeV = 1, UnitA = 2, UnitDeg = 3 };

// Conversion constants and the d-spacing of the crystal chosen last. One
// program-wide instance. A Bragg angle means an energy only for one crystal,
// so whatever belongs to a schedule line converts with that line's spacing.
class Units : public QObject
{
    Q_OBJECT

public:
    explicit Units(QObject *parent = nullptr);

    static QStringList unitNames(); // "eV", "keV", "A", "deg" by EnergyUnit index

    // With the spacing chosen last.
    double fromEV(int unit, double eV) const;
    double toKeV(int unit, double value) const;
    // With the given crystal spacing (A).
    double fromEV(int unit, double eV, double spacing) const;
    double toKeV(int unit, double value, double spacing) const;

    static constexpr double startD = 3.13553; // A, Si(111)

    const double pi = 3.141592653589793;
    const double h = 2 * pi * 1.05457266e-34; // J s
    const double c = 299792458; // m/s
    const double e = 1.60217733e-19; // C
    const double hcEV = h * c / e * 1e10; // eV A
    const double hcKeV = hcEV / 1000; // keV A
    double d = startD; // A

public slots:
    void setD(double d);
};

extern Units units;
