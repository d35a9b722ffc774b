#pragma once

#include <QString>

class ScheduleLine;

// What the engine changes on the beamline before it measures a line, decided
// by comparing the line with the line the same run measured before it (never
// with an unchecked or skipped neighbour): the gas and optics modes in stage
// 0, the monochromator and the sample holder in stage 2. The first line a run
// measures, whatever its place in the list, changes everything. The engine
// and the run planner both decide through between(), so the planner's advance
// notice names the changes the run will make.
class ChangeRules
{
public:
    // What a line asks of the beamline, in the form the engine compares.
    struct Setting
    {
        int z = 0;
        int edge = 0;
        QString opticsMode;
        QString startKeV; // the text "SetCurrentEnergy" carries
        QString holder; // HolderNo as written: "3" and "03" differ
    };

    struct Changes
    {
        bool gas = false;
        bool optics = false;
        bool energy = false;
        bool holder = false;
    };

    // before: what the run set for the line it measured before; null for the
    // run's first line. No optics mode configured: the optics never change.
    static Changes between(const Setting &cur, const Setting *before, bool opticsDefined);
    // A change needs the operator unless a present changer makes all of it.
    static bool needsOperator(bool changerPresent, bool manageAll);

    // What the line asks for as it stands (no crystal is chosen on the way).
    static Setting settingOf(const ScheduleLine &line);
    // The optics mode name the line needs; empty when no optics mode is
    // configured. validCrystal is cleared when the line's crystal has no name
    // in the mode's definition (the first name is used then).
    static QString opticsModeOf(const ScheduleLine &line, bool *validCrystal = nullptr);
    // Start of the line's first block in keV, formatted as the engine sends it.
    static QString startKeVOf(const ScheduleLine &line);
};
