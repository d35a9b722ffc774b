#include "exec/ChangeRules.h"

#include "app/MeasDefs.h"
#include "app/TextUtils.h"
#include "schedule/BlockRules.h"
#include "schedule/ScheduleLine.h"
#include "schedule/TargetRules.h"

ChangeRules::Changes ChangeRules::between(const Setting &cur, const Setting *before,
                                          bool opticsDefined)
{
    Changes c;
    if (!before) {
        c.gas = true;
        c.optics = opticsDefined;
        c.energy = true;
        c.holder = true;
        return c;
    }
    c.gas = cur.z != before->z || cur.edge != before->edge;
    c.optics = opticsDefined && cur.opticsMode != before->opticsMode;
    c.energy = cur.startKeV != before->startKeV;
    c.holder = cur.holder != before->holder;
    return c;
}

bool ChangeRules::needsOperator(bool changerPresent, bool manageAll)
{
    return !(changerPresent && manageAll);
}

ChangeRules::Setting ChangeRules::settingOf(const ScheduleLine &line)
{
    Setting s;
    s.z = line.z();
    s.edge = line.edgeNo();
    s.opticsMode = opticsModeOf(line);
    s.startKeV = startKeVOf(line);
    s.holder = line.holder;
    return s;
}

// Crystal 0 ("-") leaves the choice to the program: the crystal for the
// edge, which a line widget picks at once (its box rests at "-" only while
// the crystal table is empty, when there is no crystal to pick either).
QString ChangeRules::opticsModeOf(const ScheduleLine &line, bool *validCrystal)
{
    if (validCrystal)
        *validCrystal = true;
    const double e = line.edgeEnergy();
    const int i = opticsModeIndex(e);
    if (i < 0 || i >= opticsModes.size())
        return QString();
    const QStringList &names = opticsModes.at(i).modeNames;
    const int c = line.crystal == 0 ? TargetRules::crystalFor(e) + 1 : line.crystal;
    if (c < 1 || c > names.size()) {
        if (validCrystal)
            *validCrystal = false;
        return names.value(0);
    }
    return names.at(c - 1);
}

QString ChangeRules::startKeVOf(const ScheduleLine &line)
{
    return numberText((line.blocks.isEmpty() ? 0 : line.blocks.first().startEv) / 1000);
}
