#include "Blocks.h"

#include "OneBlock.h"
#include "Units.h"
#include "XrayDataBase.h"

#include <QGridLayout>

#include <cmath>
#include <limits>

namespace {

// Edge the sets start from before a target is chosen.
double copperKEdge()
{
    return xrayDataBase.atomOf(QStringLiteral("Cu")).edges.at(0).energy * 1000;
}

// A point count from a width and a delta, truncated toward zero. A ratio that
// is whole but for rounding (0.26 keV / 0.0065 keV = 39.99999999999999) counts
// as whole, or a change of unit would lose points. A count that is no number
// or does not fit is 0, which stops the points/delta loop.
int pointsOf(double width, double delta)
{
    const double ratio = width / delta;
    const double nearest = std::round(ratio);
    const bool whole = std::fabs(ratio - nearest) <= 1e-9 * std::fmax(1, std::fabs(ratio));
    const double p = whole ? nearest : std::trunc(ratio);
    if (!std::isfinite(p) || std::fabs(p) > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(p);
}

} // namespace

Blocks::Blocks(QWidget *parent)
    : QFrame(parent)
    , edge(copperKEdge())
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void Blocks::setupNodes(int m)
{
    edge = copperKEdge();
    maxBlocks = m;
    // The count in use must not reach beyond the new nodes.
    blockCount = qBound(0, blockCount, m);
    unit = UnitEV;
    clearNodes();
    for (int i = 0; i <= m; i++) {
        auto node = new OneBlock(this);
        node->setRole(OneBlock::MiddleNode);
        m_layout->addWidget(node, 0, i);
        nodes.append(node);
        connect(node, &OneBlock::newStartPos, this, &Blocks::noticedNewStartPos);
        connect(node, &OneBlock::newPoints, this, &Blocks::noticedNewPoints);
        connect(node, &OneBlock::newDelta, this, &Blocks::noticedNewDelta);
    }
    nodes.first()->setRole(OneBlock::FirstNode);
}

void Blocks::clearNodes()
{
    for (OneBlock *node : qAsConst(nodes)) {
        // Deleted later, so a node may still be inside its own signal.
        disconnect(node, nullptr, this, nullptr);
        node->hide();
        node->deleteLater();
    }
    nodes.clear();
}

void Blocks::setUnit(int u)
{
    unit = u;
    for (OneBlock *node : qAsConst(nodes)) {
        node->unit = u;
        node->showNode();
    }
    // Only the deltas are re-expressed: in "A" and "deg" a delta rounded to 6
    // digits would otherwise send the points/delta loop down by several points.
    for (int i = 0; i < blockCount; i++)
        keepPoints(i, nodes.at(i)->points());
}

void Blocks::keepPoints(int i, int p)
{
    if (i < 0 || i >= blockCount || p == 0)
        return;
    OneBlock *node = nodes.at(i);
    const QSignalBlocker quiet(node);
    node->setPoints(p);
    node->setDelta(blockWidth(i) / p);
}

void Blocks::setBlockCount(int n)
{
    // Node n ends the last block, so it has to exist.
    blockCount = qBound(0, n, maxBlocks);
    for (int i = 1; i <= maxBlocks; i++) {
        nodes.at(i)->setVisible(i < blockCount);
        nodes.at(i)->setRole(OneBlock::MiddleNode);
    }
    if (blockCount > 0) {
        nodes.at(blockCount)->show();
        nodes.at(blockCount)->setRole(OneBlock::LastNode);
    }
}

double Blocks::blockWidth(int i) const
{
    if (i < 0 || i >= blockCount)
        return 0;
    return units.fromEV(unit, nodes.at(i + 1)->energy) - units.fromEV(unit, nodes.at(i)->energy);
}

void Blocks::applySetup(int n, const QStringList &starts, const QList<int> &points,
                        const QList<double> &deltas)
{
    const int u = unit;
    setUnit(UnitEV);
    setBlockCount(n);
    for (int i = 0; i < starts.size() && i < nodes.size(); i++)
        nodes.at(i)->setStartPos(starts.at(i));
    for (int i = 0; i < points.size() && i < nodes.size(); i++) {
        nodes.at(i)->setPoints(points.at(i));
        if (points.at(i) != 0)
            nodes.at(i)->setDelta(blockWidth(i) / points.at(i));
    }
    for (int i = 0; i < deltas.size() && i < nodes.size(); i++) {
        nodes.at(i)->setDelta(deltas.at(i));
        if (deltas.at(i) != 0)
            nodes.at(i)->setPoints(pointsOf(blockWidth(i), deltas.at(i)));
    }
    setUnit(u);
}

void Blocks::setEdge(double e)
{
    edge = e;
    for (OneBlock *node : qAsConst(nodes)) {
        node->energy = node->energy - node->edge + e;
        node->edge = e;
        node->showNode();
    }
}

void Blocks::setRel(bool f)
{
    for (OneBlock *node : qAsConst(nodes)) {
        node->isRel = f;
        node->showNode();
    }
}

void Blocks::noticedNewStartPos()
{
    const int k = senderIndex();
    if (k < 0)
        return;
    if (k < blockCount)
        pointsUpdated(k);
    if (k > 0)
        pointsUpdated(k - 1);
}

void Blocks::noticedNewPoints()
{
    const int k = senderIndex();
    if (k >= 0 && k < blockCount)
        pointsUpdated(k);
}

void Blocks::noticedNewDelta()
{
    const int k = senderIndex();
    if (k >= 0 && k < blockCount)
        deltaUpdated(k);
}

void Blocks::startPosUpdated(int idx)
{
    pointsUpdated(idx);
    if (idx > 0)
        pointsUpdated(idx - 1);
}

void Blocks::pointsUpdated(int idx)
{
    if (idx < 0 || idx >= nodes.size())
        return;
    const int p = nodes.at(idx)->points();
    if (p != 0)
        nodes.at(idx)->setDelta(blockWidth(idx) / p);
}

void Blocks::deltaUpdated(int idx)
{
    if (idx < 0 || idx >= nodes.size())
        return;
    const double d = nodes.at(idx)->delta();
    if (d != 0)
        nodes.at(idx)->setPoints(pointsOf(blockWidth(idx), d));
}

int Blocks::senderIndex() const
{
    return nodes.indexOf(qobject_cast<OneBlock *>(sender()));
}
