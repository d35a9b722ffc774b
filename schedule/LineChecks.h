#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The checks of a schedule line's own fields, made on plain values, and the
// texts the line shows and logs for them; they are the line's texts, in its
// translation context. An error keeps the line from running, a warning is
// only shown.
class LineChecks
{
public:
    enum Level { Normal, Warning, Error };
    // The fields checked by their texts.
    enum Field { Holder, Sample, Element, Edge, DataFileName, Times, FieldCount };
    // Seconds a point may be measured for at most: a longer time would keep
    // a measurement from ending in any night.
    static constexpr double maxMeasTime = 100000;

    struct Fields
    {
        QString holderNo;
        QString sampleId;
        QString element; // symbol the target resolves to, empty when none
        bool edgeKnown = false;
        QString dataFile;
        QString measTimes; // as typed: numbers separated by commas or spaces
    };

    // A block of the operator's: its points, where it starts and ends (eV).
    struct Block
    {
        int points = 0;
        double start = 0;
        double end = 0;
    };

    struct Result
    {
        Level levels[FieldCount] = {};
        QList<bool> noPoints; // by block
        QList<bool> notUp; // by block: it ends where it starts or below
        QStringList errs; // fields first, then blocks
        QStringList warns;
    };

    static Result check(const Fields &fields, const QList<Block> &blocks);

    // What the errors and warnings boxes say when there is nothing to say.
    static QString noErrors();
    static QString noWarnings();
    // Log lines of the check of line idx (from 0).
    static QString errorsLine(int idx, const QStringList &errs);
    static QString warningsLine(int idx, const QStringList &warns);
    static QString edgeGuessLine(int idx, const QString &element, const QString &edge,
                                 const QString &guess);
};
