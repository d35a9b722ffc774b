#pragma once

#include <QStringList>

class ScheduleEdit;

// A schedule line's text form, the items of its line in a schedule file:
// holder, sample, comment, reference, data file, element, edge, dark,
// tuning, crystal, scan type, measurement mode, block setup, standard setup,
// block file, times, block count and unit, then start, points and delta of
// each block in use.
class LineTextForm
{
public:
    static QStringList values(const ScheduleEdit *line);
    // Fills the line's fields from the items, as far as they go, and lets the
    // line react as to a choice of the operator's; the checks are the caller's.
    static void restore(ScheduleEdit *line, const QStringList &items);
};
