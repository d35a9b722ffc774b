#pragma once

#include <QString>

class ScheduleEdit;

// What the engine changes on the beamline before it measures a line, decided
// by comparing the line with the one before it in the schedule list (checked
// or not): the gas and optics modes in stage 0, the monochromator and the
// sample holder in stage 2. The first line of the list changes everything.
// The engine and the run planner both decide through these functions, so the
// planner's advance notice names the changes the run will make.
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

    // first: the line is the first of the list (the engine's execP 0).
    static bool gasChange(bool first, int z, int edge, int prevZ, int prevEdge);
    // No optics mode configured: the optics are never changed.
    static bool opticsChange(bool first, bool opticsDefined, const QString &mode,
                             const QString &prevMode);
    static bool energyMove(bool first, const QString &startKeV, const QString &prevStartKeV);
    static bool holderMove(bool first, const QString &holder, const QString &prevHolder);
    // A change needs the operator unless a present changer makes all of it.
    static bool needsOperator(bool changerPresent, bool manageAll);

    static Changes between(const Setting &cur, const Setting &prev, bool first, bool opticsDefined);

    // Reads the line without changing it (no crystal is chosen on the way).
    static Setting settingOf(const ScheduleEdit *line);
    // The optics mode name the line needs; empty when no optics mode is
    // configured. validCrystal is cleared when the line's crystal has no name
    // in the mode's definition (the first name is used then).
    static QString opticsModeOf(const ScheduleEdit *line, bool *validCrystal = nullptr);
    // Start of the line's first block in keV, formatted as the engine sends it.
    static QString startKeVOf(const ScheduleEdit *line);
};
