// The measurement definitions: choice lists, crystals, measurement-mode codes
// and optics modes, built from configuration lines.

#include "FuzzInput.h"

#include "app/Config.h"
#include "app/MeasDefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = inputText(data, size);
    if (text.contains(QStringLiteral("INCLUDE"), Qt::CaseInsensitive))
        return 0; // the configuration target covers includes
    config.clear();
    config.readFile(writeInput(data, size, QStringLiteral("measdefs.cfg")));
    buildMeasDefs();
    for (const DefList *list :
         {&darkDefs, &tuneDefs, &scanTypeDefs, &measModeDefs, &blkSetupDefs, &stdTypeDefs}) {
        for (const QString &name : list->names)
            list->indexOf(name);
    }
    for (const Crystal &crystal : std::as_const(crystals))
        crystalIndexOf(crystal.name);
    for (int mode = -1; mode < 3; mode++)
        measModeCode(mode, mode + 1);
    for (double eV : {0.0, 5000.0, 8979.0, 30000.0, maxCrystalE})
        opticsModeIndex(eV);
    return 0;
}
