#pragma once

#include "schedule/BlockFile.h"

class ScheduleEdit;

// What a schedule line puts into a block-definition file and takes from
// one: both block sets with their counts and times, and the unit. The
// records and the counts and times are ScheduleLine's; this is what the
// line's widgets give and take.
class LineBlockFile
{
public:
    static BlockFile::Content contentOf(const ScheduleEdit *line);
    // The file's counts, units, blocks and times, where it gives them; what it
    // does not give stays as the line holds it.
    static void apply(ScheduleEdit *line, const BlockFile::Data &data);
};
