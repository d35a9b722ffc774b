#include "exec/ChangeRules.h"

#include "app/MeasDefs.h"
#include "app/TextUtils.h"
#include "schedule/BlockRules.h"
#include "schedule/Blocks.h"
#include "schedule/OneBlock.h"
#include "schedule/ScheduleEdit.h"
#include "schedule/TargetRules.h"

bool ChangeRules::gasChange(bool first, int z, int edge, int prevZ, int prevEdge)
{
    return first || z != prevZ || edge != prevEdge;
}

bool ChangeRules::opticsChange(bool first, bool opticsDefined, const QString &mode,
                               const QString &prevMode)
{
    return opticsDefined && (first || mode != prevMode);
}

bool ChangeRules::energyMove(bool first, const QString &startKeV, const QString &prevStartKeV)
{
    return first || startKeV != prevStartKeV;
}

bool ChangeRules::holderMove(bool first, const QString &holder, const QString &prevHolder)
{
    return first || holder != prevHolder;
}

bool ChangeRules::needsOperator(bool changerPresent, bool manageAll)
{
    return !(changerPresent && manageAll);
}

ChangeRules::Changes ChangeRules::between(const Setting &cur, const Setting &prev, bool first,
                                          bool opticsDefined)
{
    Changes c;
    c.gas = gasChange(first, cur.z, cur.edge, prev.z, prev.edge);
    c.optics = opticsChange(first, opticsDefined, cur.opticsMode, prev.opticsMode);
    c.energy = energyMove(first, cur.startKeV, prev.startKeV);
    c.holder = holderMove(first, cur.holder, prev.holder);
    return c;
}

ChangeRules::Setting ChangeRules::settingOf(const ScheduleEdit *line)
{
    Setting s;
    s.z = line->targetZ();
    s.edge = line->edgeNo();
    s.opticsMode = opticsModeOf(line);
    s.startKeV = startKeVOf(line);
    s.holder = line->HolderNo->text();
    return s;
}

// The crystal box rests at "-" only while the crystal table is empty (any
// other choice of "-" picks a crystal at once), and choosing one then changes
// nothing: "-" can be read as it stands.
QString ChangeRules::opticsModeOf(const ScheduleEdit *line, bool *validCrystal)
{
    if (validCrystal)
        *validCrystal = true;
    const double e = TargetRules::edgeEnergy(line->targetAtom(), line->edgeNo());
    const int i = opticsModeIndex(e);
    if (i < 0 || i >= opticsModes.size())
        return QString();
    const QStringList &names = opticsModes.at(i).modeNames;
    const int c = line->MonoCrystal->currentIndex();
    if (c < 1 || c > names.size()) {
        if (validCrystal)
            *validCrystal = false;
        return names.value(0);
    }
    return names.at(c - 1);
}

QString ChangeRules::startKeVOf(const ScheduleEdit *line)
{
    return numberText(line->setInUse()->nodes.at(0)->energy / 1000);
}
