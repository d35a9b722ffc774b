/*
 * Resolves a target in steps: text to element, element and edge text to a slot, slot to energy,
 * and energy to a crystal index. It keeps no state and reads the shared X-ray and crystal tables.
 */
#include "schedule/TargetRules.h"

#include "app/MeasDefs.h"
#include "xray/XrayDataBase.h"

aAtom TargetRules::elementOf(const QString &text)
{
    bool isNumber = false;
    const int z = text.toInt(&isNumber, 10);
    if (isNumber && z <= 0)
        return xrayDataBase.atomByZ(0);
    return xrayDataBase.atomOf(text);
}

bool TargetRules::isEdgeName(const QString &text)
{
    return xrayDataBase.edgeNames.contains(text);
}

int TargetRules::edgeOf(const aAtom &atom, const QString &text)
{
    const int named = xrayDataBase.edgeNames.indexOf(text);
    if (named >= 0)
        return named;
    // A slot needs both an energy and a name, so the shorter list sets the bound.
    const int count = qMin(atom.edges.size(), xrayDataBase.edgeNames.size());
    int guess = 0;
    double best = 0;
    for (int i = 0; i < count; i++) {
        const double e = atom.edges.at(i).energy * 1000;
        if (e > 0 && e < maxCrystalE && e > best) {
            best = e;
            guess = i;
        }
    }
    return guess;
}

QString TargetRules::edgeName(int edge)
{
    return xrayDataBase.edgeNames.value(edge);
}

double TargetRules::edgeEnergy(const aAtom &atom, int edge)
{
    // The slot must exist in this element's list.
    return atom.edges.at(edge).energy * 1000;
}

int TargetRules::crystalFor(double eV)
{
    if (crystals.isEmpty())
        return -1;
    for (int i = 0; i < crystals.size(); i++) {
        // Where two ranges meet at 9000 eV, exactly 9000 belongs to the lower one.
        if (crystals.at(i).minE < eV && eV <= crystals.at(i).maxE)
            return i;
    }
    return 0;
}
