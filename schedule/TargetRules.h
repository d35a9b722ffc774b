#pragma once

#include "xray/aAtom.h"

#include <QString>

// How a schedule line's target is resolved: the element from its text, the
// edge from its name or, without one, from what the monochromator reaches,
// and the crystal for the edge's energy. Reads the X-ray table and the
// crystal table.
class TargetRules
{
public:
    // A symbol or an atomic number. The table also holds its column-index
    // line under the name "0", which is no element: taken as one, a line typed
    // "0" would pass the check and drive the monochromator to that line's
    // numbers. A number below 1 gives the record of Z 0, which has no name.
    static aAtom elementOf(const QString &text);
    // Whether the text is an edge name of the table, letter case as written.
    static bool isEdgeName(const QString &text);
    // The slot of the edge the text names; for any other text the highest
    // edge of the element the monochromator reaches (an equal later edge does
    // not win), 0 when it reaches none.
    static int edgeOf(const aAtom &atom, const QString &text);
    // The name of an edge slot, empty for none.
    static QString edgeName(int edge);
    // Energy (eV) of an edge slot of the element.
    static double edgeEnergy(const aAtom &atom, int edge);
    // Index in the crystal table of the first crystal whose range holds the
    // energy (eV): above its lower bound, up to its upper one. 0 when none
    // holds it, -1 when there is no crystal.
    static int crystalFor(double eV);
};
