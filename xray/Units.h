#pragma once

#include <QObject>
#include <QStringList>

// Display units of block positions; the index is what schedule lines, block
// files and remote commands carry.
enum EnergyUnit : int { UnitEV = 0, UnitKeV = 1, UnitA = 2, UnitDeg = 3 };

// Conversion constants and the current crystal d-spacing, on which the Bragg
// angle unit depends. One program-wide instance.
class Units : public QObject
{
    Q_OBJECT

public:
    explicit Units(QObject *parent = nullptr);

    static QStringList unitNames(); // "eV", "keV", "A", "deg" by EnergyUnit index

    double fromEV(int unit, double eV) const;
    double toKeV(int unit, double value) const;

    const double pi = 3.141592653589793;
    const double h = 2 * pi * 1.05457266e-34; // J s
    const double c = 299792458; // m/s
    const double e = 1.60217733e-19; // C
    const double hcEV = h * c / e * 1e10; // eV A
    const double hcKeV = hcEV / 1000; // keV A
    double d = 3.13553; // A

public slots:
    void setD(double d);
};

extern Units units;
