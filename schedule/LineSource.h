#pragma once

#include "schedule/ScheduleLine.h"

#include <QObject>
#include <QString>

// A schedule line as the execution engine follows it: an object of the
// schedule (its deletion ends the line) that gives its value afresh at each
// stage, so that an edit during a run counts from the next stage on, and
// does the two things the engine leaves to the line itself.
class LineSource
{
public:
    virtual ~LineSource() = default;

    virtual ScheduleLine line() const = 0;
    // The Exec box, without reading the rest of the line.
    virtual bool isChecked() const = 0;
    // Chooses the crystal for the line's edge.
    virtual void selectProperCrystal() = 0;
    // Takes the blocks of a block-definition file; false, with the reason
    // in *why, when the file gives the line none.
    virtual bool readBlockFile(const QString &fname, QString *why) = 0;
    // A line of the log, as the line's own.
    virtual void logLine(const QString &msg) = 0;
};

Q_DECLARE_INTERFACE(LineSource, "Orvidian.LineSource")
