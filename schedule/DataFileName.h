#pragma once

#include <QDateTime>
#include <QString>

// The data file names a run makes for lines left without one: the start's
// date and time, the line's number, its element and edge. Such a name stays
// in the line and in the schedule file, which have no mark for it: it is
// known again by its form.
class DataFileName
{
public:
    // index is the line's 0-based position in the schedule.
    static QString generated(const QDateTime &at, int index, const QString &element,
                             const QString &edge);
    static bool looksGenerated(const QString &name);
};
