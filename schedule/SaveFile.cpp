#include "schedule/SaveFile.h"

#include <QSaveFile>
#include <QString>

// The reason is taken before cancelling, which gives one of its own.
bool commitWhole(QSaveFile &file, QString *error)
{
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
