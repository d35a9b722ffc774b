#pragma once

#include "xray/aAtom.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class ScheduleLine;

// Warnings about what a schedule would measure, beyond the checks of each
// line's fields: a scan that misses its edge or runs into the element's next
// edge, an edge the chosen crystal does not reach, and lines that would write
// the same data file or put different samples on one holder. They never stop
// a run. They read the lines as values.
class PhysicsChecks
{
    Q_DECLARE_TR_FUNCTIONS(PhysicsChecks)

public:
    struct Warning
    {
        int line = -1; // index in the list
        QString text;
    };

    // What a line scans, in eV.
    struct Scan
    {
        double edge = 0;
        double low = 0;
        double high = 0;
    };

    // Every warning of the list, line by line. The checks between lines look
    // at the checked lines only: the others are not measured.
    static QList<Warning> check(const QList<ScheduleLine> &lines);
    // The checks of one line on its own.
    static QStringList lineWarnings(const ScheduleLine &line);

private:
    // Each the text of its warning, empty when there is none.
    static QString edgeOutside(const QString &element, const QString &edge, const Scan &scan);
    static QString nextEdgeReached(const aAtom &atom, const Scan &scan);
    static QString timesBeyondBlocks(const ScheduleLine &line);
    static QString edgeOutsideCrystal(const QString &element, const QString &edge, double eV,
                                    int crystal);
    static void sameDataFile(const QList<ScheduleLine> &lines, QList<QStringList> &found);
    static void sharedHolder(const QList<ScheduleLine> &lines, QList<QStringList> &found);
};
