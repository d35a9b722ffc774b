#pragma once

#include "ui_OneBlock.h"

#include "xray/Units.h"

#include <QFrame>
#include <QString>

// One node of a block set: the start of block i and the end of block i - 1.
// The position is kept as an absolute energy in eV and shown in the node's
// unit, absolute or relative to the edge; the Points and Delta texts are the
// stored values of the block that starts here. Angles are those of the line's
// crystal, whose spacing the node keeps.
class OneBlock : public QFrame, public Ui::OneBlock
{
    Q_OBJECT

public:
    enum Role { FirstNode, MiddleNode, LastNode };

    explicit OneBlock(QWidget *parent = nullptr);

    void setRole(Role r);

    // Program texts (standard setups, block files) are read in eV whatever the unit.
    void setStartPos(const QString &text);
    void setPoints(int n);
    void setDelta(double x);
    int points() const;
    double delta() const;

    // As if the operator had typed the text and finished editing.
    void setStartPosText(const QString &t);
    void setPointsText(const QString &t);
    void setDeltaText(const QString &t);

    QString startPosText() const;
    QString pointsText() const;
    QString deltaText() const;
    // Absolute position in the node's unit.
    double position() const;
    // Moves the node to an absolute position in its unit and shows it.
    void setPosition(double x);
    // The number the StartPos field shows: the position, less the edge's when relative.
    double shownValue() const;
    // Field colours; a sheet is set only when it changes.
    void markFields(const QString &startSheet, const QString &pointsSheet);
    // Puts the node's fields in the tab order right after those of node before.
    void followInTabOrder(const OneBlock *before);

    int unit = 0;
    bool isRel = false;
    double energy = 0; // eV
    double edge = 0; // eV, what relative positions refer to
    double d = Units::startD; // A, spacing of the line's crystal

signals:
    void newStartPos();
    void newPoints();
    void newDelta();

public slots:
    void startPosEdited();
    void pointsEdited();
    void deltaEdited();
    void showNode();
};
