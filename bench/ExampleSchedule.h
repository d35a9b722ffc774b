#pragma once

#include <QString>
#include <QStringList>

// The example schedule of examples/schedule.csv, as the benchmarks load it.

// Its lines, comments left out.
QStringList exampleLines();

// A schedule file of n lines in dir, the example's lines over and over;
// empty when it cannot be written.
QString writeExampleSchedule(const QString &dir, int n);
