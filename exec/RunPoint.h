#pragma once

#include "exec/RunHistory.h"

#include <QByteArray>
#include <QString>

// What the run point file beside the autosave holds. Its first line is, as
// it always was, the list index of the line the run was at, where a resume
// "from here" begins. While a run goes on, a second line says so and a third
// holds the record of the line in progress as the history would write it had
// the program gone then: a program killed outright leaves that line to the
// history of its next start.
class RunPoint
{
public:
    int index = -1; // -1: none
    bool inProgress = false;
    RunHistory::Record line; // of the line in progress

    QByteArray text() const;
    // What does not read as a run point is none, a line in progress without
    // a readable record none in progress.
    static RunPoint fromText(const QByteArray &text);
    // The run point file at path; none when there is no such file.
    static RunPoint read(const QString &path);
};
