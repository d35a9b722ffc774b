#include "schedule/SaveFile.h"

#include <QSaveFile>

bool commitWhole(QSaveFile &file)
{
    if (!file.flush())
        file.cancelWriting();
    return file.commit();
}
