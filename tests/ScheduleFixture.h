#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class ScheduleEdit;
class ScheduleLine;

// Schedules of the planning and checking tests: measurement definitions
// written into a file and loaded, and lines built from their text form.
namespace ScheduleFixture {

// The choice lists every line needs; the crystals and optics ranges are the
// test's own.
extern const char choiceDefs[];

// Writes text to path and reads it as the whole configuration.
bool readConfigText(const QString &path, const QByteArray &text);
// The same with the choice lists before defs, then the definition tables.
bool loadDefs(const QString &path, const QByteArray &defs);

// A line from its text form, which may end in marks: an item "unchecked"
// last clears its Exec box; an item "=..." before it is the test's own
// description of the blocks, handed back in blocks without the "=".
ScheduleEdit *newLine(QStringList values, QString *blocks);
// The same line as a value, built without a widget: its blocks run through
// the node energies (eV) of the "=..." description, 100 points each, or for
// a standard setup through those of its step blocks around the edge.
ScheduleLine lineValue(QStringList values);
// The text form with the mark for a line that is not checked.
QStringList unchecked(QStringList values);

} // namespace ScheduleFixture
