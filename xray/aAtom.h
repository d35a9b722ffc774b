#pragma once

#include <QList>
#include <QString>

// Element record of the X-ray database and its parts. Plain values: the
// lookups hand out copies. -1 marks a number the data file does not give.

struct aEdge
{
    QString name;
    double energy = -1; // keV
};

struct aYield
{
    QString name;
    double value = -1;
};

struct aLine
{
    QString edgeName;
    QString lineName;
    double energy = -1; // keV
    double rate = -1; // relative intensity
};

struct aAtom
{
    static constexpr int EdgeSlots = 5;
    static constexpr int EmissionLines = 7;

    QString name;
    int z = -1;
    double weight = -1;
    // K, L1, L2, L3, M1 from the fixed columns; the coefficients C and D follow each edge.
    double edgeE[EdgeSlots] = {-1, -1, -1, -1, -1};
    double edgeC[EdgeSlots] = {-1, -1, -1, -1, -1};
    double edgeD[EdgeSlots] = {-1, -1, -1, -1, -1};
    // Ka2, Ka1, Kb, La2, La1, Lb1, Lb2 in keV; -1 when the line stops before them.
    double emission[EmissionLines] = {-1, -1, -1, -1, -1, -1, -1};
    QList<aEdge> edges = QList<aEdge>(EdgeSlots);
    QList<aYield> yields = QList<aYield>(EdgeSlots);
    QList<QList<aLine>> lines = QList<QList<aLine>>(EdgeSlots);
};
