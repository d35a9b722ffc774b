/*
 * Converts between eV, keV, wavelength in A and Bragg angle in degrees, with keV as the pivot. The
 * overloads without a spacing pass on the shared d, so their angles follow the last setD call; the
 * others depend on their arguments alone.
 */
#include "xray/Units.h"

#include <cmath>

Units units;

Units::Units(QObject *parent)
    : QObject(parent)
{
}

QStringList Units::unitNames()
{
    return {QStringLiteral("eV"), QStringLiteral("keV"), QStringLiteral("A"),
            QStringLiteral("deg")};
}

double Units::fromEV(int unit, double eV) const
{
    return fromEV(unit, eV, d);
}

double Units::toKeV(int unit, double value) const
{
    return toKeV(unit, value, d);
}

double Units::fromEV(int unit, double eV, double spacing) const
{
    const double k = eV / 1000;
    switch (unit) {
    case UnitEV:
        return k * 1000;
    case UnitKeV:
        return k;
    case UnitA:
        return hcKeV / k;
    case UnitDeg: {
        // Bragg's law in first order. At 8 keV and a spacing of 3.13553, 1.5498 / 6.27106 =
        // 0.2471, about 14.3 degrees.
        const double s = (hcKeV / k) / (spacing + spacing);
        // No Bragg reflection at this energy.
        return std::fabs(s) <= 1 ? std::asin(s) / pi * 180 : -1;
    }
    default:
        return 0;
    }
}

double Units::toKeV(int unit, double value, double spacing) const
{
    switch (unit) {
    case UnitEV:
        return value / 1000;
    case UnitKeV:
        return value;
    case UnitA:
        return hcKeV / value;
    case UnitDeg:
        return hcKeV / (2 * std::sin(value / 180 * pi) * spacing);
    default:
        return 0;
    }
}

bool Units::isRelative(const QString &text)
{
    return text.startsWith(QLatin1Char('R'), Qt::CaseInsensitive);
}

double Units::relativeToEV(int unit, double offset, double edgeEV, double spacing) const
{
    switch (unit) {
    case UnitEV:
        return edgeEV + offset;
    case UnitKeV:
        return edgeEV + offset * 1000;
    default:
        // The offset is added in the display unit, since energy isn't linear in A or deg: 0.1 A
        // above an 8000 eV edge gives 1.6498 A, about 7515 eV.
        return toKeV(unit, fromEV(unit, edgeEV, spacing) + offset, spacing) * 1000;
    }
}

double Units::relativeFromEV(int unit, double eV, double edgeEV, double spacing) const
{
    return fromEV(unit, eV, spacing) - fromEV(unit, edgeEV, spacing);
}

void Units::setD(double spacing)
{
    d = spacing;
}
