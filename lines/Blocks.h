#pragma once

#include "lines/BlockNodes.h"
#include "xray/Units.h"

#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class OneBlock;
class QGridLayout;

// A row of nodes forming a chain of energy blocks: block i runs from node i to
// node i + 1 and takes its points and delta from node i. A block keeps the
// point count it is given, typed, restored or read, and shows the width divided
// by it as its delta; only a delta given without a count gives the count.
// A node is built when the block count or an operation first needs it, in
// the state the set's operations would have left it in. A set hidden before
// any node is built (the set the scan type does not use) builds none while
// hidden: its operations are kept and run when it is shown or a node of it is
// looked at.
class Blocks : public QFrame
{
    Q_OBJECT

public:
    explicit Blocks(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

    void setupNodes(int m);
    void clearNodes();
    void setUnit(int u);
    // Spacing (A) of the line's crystal, which the angles of the nodes depend on.
    void setD(double spacing);
    void setBlockCount(int n);
    // Width of block i in the set's unit; 0 for a block not in use.
    double blockWidth(int i) const;
    // Gives block i p points and the delta that spans its width with them.
    void keepPoints(int i, int p);
    // Positions (texts) and deltas in eV; point counts follow from deltas given.
    void applySetup(int n, const QStringList &starts, const QList<int> &points,
                    const QList<double> &deltas);
    // Applies standard setup idx to both sets, the quick set first. False, and
    // nothing changed, for an unknown index.
    static bool applyStdSetup(int idx, Blocks *quickSet, Blocks *stepSet);
    void setEdge(double e);
    void setRel(bool f);
    // The blocks in use from the text form: start, points and delta texts of
    // each block in turn, as far as the list goes.
    void restoreTexts(const QStringList &items);
    // The same texts taken as they are for the nodes from node first on,
    // without moving node first.
    void keepTexts(int first, const QStringList &items);

    BlockNodes nodes; // maxBlocks + 1 of them
    int maxBlocks = 0;
    int blockCount = 0;
    int unit = 0;
    double edge; // eV
    double d = Units::startD; // A

public slots:
    void startPosUpdated(int idx);
    void pointsUpdated(int idx);
    void deltaUpdated(int idx);

signals:
    // A node's text changed: typed, or set by the set's operations.
    void edited();

private:
    // What a node that no operation has touched holds since setupNodes.
    struct Untouched
    {
        double edge = 0; // and its energy
        bool isRel = false;
        bool shown = false; // showNode has run
        bool hiddenBeyondCount = false; // setBlockCount has run
    };

    // What the set holds besides its nodes.
    struct State
    {
        int maxBlocks;
        int blockCount;
        int unit;
        double edge;
        double d;
        Untouched untouched;
    };

    State state() const;
    void restore(const State &s);
    // True when the set is hidden with no node built: op is kept for later,
    // and the caller changes only what the set holds besides its nodes.
    bool putOff(std::function<void()> op);
    void runPutOff();
    OneBlock *buildNode(int i);
    void showAgain();
    void placeEnd(int last, const QString &delta);
    void restoreDelta(int i, const QString &delta);
    bool fitsWidth(int i, int p, double delta) const;

    QGridLayout *m_layout;
    Untouched m_untouched;
    bool m_puttingOff = false;
    State m_putOffFrom {};
    QList<std::function<void()>> m_putOff;
};
