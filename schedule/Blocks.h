#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class OneBlock;
class QGridLayout;

// A row of nodes forming a chain of energy blocks: block i runs from node i to
// node i + 1 and takes its points and delta from node i. Keeps points, delta
// and the block width consistent whenever one of them changes.
class Blocks : public QFrame
{
    Q_OBJECT

public:
    explicit Blocks(QWidget *parent = nullptr);

    void setupNodes(int m);
    void clearNodes();
    void setUnit(int u);
    void setBlockCount(int n);
    // Width of block i in the set's unit; 0 for a block not in use.
    double blockWidth(int i) const;
    // Gives block i p points and the delta that spans its width with them,
    // without the points/delta loop (which could take points off again).
    void keepPoints(int i, int p);
    // Positions (texts) and deltas in eV; point counts follow from deltas given.
    void applySetup(int n, const QStringList &starts, const QList<int> &points,
                    const QList<double> &deltas);
    void setEdge(double e);
    void setRel(bool f);

    QList<OneBlock *> nodes; // maxBlocks + 1 of them
    int maxBlocks = 0;
    int blockCount = 0;
    int unit = 0;
    double edge; // eV

public slots:
    void noticedNewStartPos();
    void noticedNewPoints();
    void noticedNewDelta();
    void startPosUpdated(int idx);
    void pointsUpdated(int idx);
    void deltaUpdated(int idx);

private:
    int senderIndex() const;

    QGridLayout *m_layout;
};
