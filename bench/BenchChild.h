#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Benchmarks measure in child processes of their own executable, so that no
// run inherits the memory or the caches of the one before. A child prints its
// figures as "name=value" lines.

// Offscreen widgets, and the project's root as working directory (where the
// configuration, the examples and the demo keys are).
void setUpBench();

// Runs this executable with args; the figures it printed. Empty, with the
// child's output on stderr, when it failed.
QMap<QString, double> runChild(const QStringList &args, int timeoutMs = 600000);
// The same with another benchmark's executable.
QMap<QString, double> runChildOf(const QString &program, const QStringList &args,
                                 int timeoutMs = 600000);

// Prints one figure of a child.
void printFigure(const QString &name, double value);

// Resident memory and heap in use of this process, in KB.
double residentKB();
double heapKB();

// The number of runs asked for with "--runs N" (at least 5 unless "--quick").
int runsFromArgs(const QStringList &args, int fallback = 5);
// The value after option in args, or fallback.
QString optionValue(const QStringList &args, const QString &option, const QString &fallback);
// The counts given with "--lines 100,500", or fallback.
QList<int> countsFromArgs(const QStringList &args, const QList<int> &fallback);
// Milliseconds the work takes.
double msOf(const std::function<void()> &work);
