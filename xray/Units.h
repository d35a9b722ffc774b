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

    // Positions relative to the edge are written "R" and an offset ("R+50", "r-0.3").
    static bool isRelative(const QString &text);
    // The energy (eV) of the position offset from the edge, the offset in unit as the
    // position is shown: in eV and keV an energy difference, in A and deg a difference
    // of wavelength or angle.
    double relativeToEV(int unit, double offset, double edgeEV, double spacing) const;
    // The offset in unit of an energy (eV) from the edge: the inverse of relativeToEV.
    double relativeFromEV(int unit, double eV, double edgeEV, double spacing) const;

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
