#include "lines/Blocks.h"

#include "app/TextUtils.h"
#include "schedule/BlockRules.h"
#include "lines/OneBlock.h"
#include "xray/Units.h"
#include "xray/XrayDataBase.h"

#include <QGridLayout>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Edge the sets start from before a target is chosen.
double copperKEdge()
{
    return xrayDataBase.atomOf(QStringLiteral("Cu")).edges.at(0).energy * 1000;
}

// A point count from a width and a delta, truncated toward zero. A ratio that
// is whole but for rounding (0.26 keV / 0.0065 keV = 39.99999999999999) counts
// as whole. A count that is no number or does not fit is 0.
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

// The count a delta gives: the width over it, less the points that the delta
// shown for that count, rounded to 6 digits, would not give back (1400 / 0.3
// is 4666, shown as 0.300043, which gives 4665, shown as 0.300107).
int pointsForDelta(double width, double delta)
{
    int p = pointsOf(width, delta);
    while (p > 1) {
        const int again = pointsOf(width, numberText(width / p).toDouble());
        if (again >= p || again < 1)
            break;
        p = again;
    }
    return p;
}

// Half a unit of the last of the 6 digits a number is shown with.
double shownPrecision(double x)
{
    if (x == 0 || !std::isfinite(x))
        return 0;
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 5);
}

} // namespace

Blocks::Blocks(QWidget *parent)
    : QFrame(parent)
    , edge(copperKEdge())
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    nodes.setBuilder([this](int i) { return buildNode(i); });
    nodes.setPreparer([this] { runPutOff(); });
}

void Blocks::setVisible(bool visible)
{
    if (visible) {
        runPutOff();
    } else if (!m_puttingOff && nodes.built().isEmpty()) {
        m_putOffFrom = state();
        m_puttingOff = true;
    }
    QFrame::setVisible(visible);
}

Blocks::State Blocks::state() const
{
    return {maxBlocks, blockCount, unit, edge, d, m_untouched};
}

void Blocks::restore(const State &s)
{
    maxBlocks = s.maxBlocks;
    blockCount = s.blockCount;
    unit = s.unit;
    edge = s.edge;
    d = s.d;
    m_untouched = s.untouched;
}

bool Blocks::putOff(std::function<void()> op)
{
    if (!m_puttingOff)
        return false;
    m_putOff.append(std::move(op));
    return true;
}

// The kept operations run again from where the set began keeping them, now
// building nodes; they end where the set already is.
void Blocks::runPutOff()
{
    if (!m_puttingOff)
        return;
    m_puttingOff = false;
    if (m_putOff.isEmpty())
        return;
    restore(m_putOffFrom);
    const QList<std::function<void()>> ops = std::exchange(m_putOff, {});
    for (const std::function<void()> &op : ops)
        op();
}

void Blocks::setupNodes(int m)
{
    // Kept operations go with the nodes they would have built.
    m_putOff.clear();
    const bool puttingOff = std::exchange(m_puttingOff, false);
    edge = copperKEdge();
    maxBlocks = m;
    // The count in use must not reach beyond the new nodes.
    blockCount = qBound(0, blockCount, m);
    unit = UnitEV;
    clearNodes();
    m_untouched = Untouched();
    nodes.reset(m + 1);
    if (puttingOff) {
        m_putOffFrom = state();
        m_puttingOff = true;
    }
}

// Node i as the set's operations since setupNodes left every node they did
// not touch one by one.
OneBlock *Blocks::buildNode(int i)
{
    auto node = new OneBlock(this);
    node->unit = unit;
    node->d = d;
    node->edge = m_untouched.edge;
    node->energy = m_untouched.edge;
    node->isRel = m_untouched.isRel;
    node->setRole(i == 0 ? OneBlock::FirstNode : OneBlock::MiddleNode);
    m_layout->addWidget(node, 0, i);
    // A node keeps its index as long as it lives.
    connect(node, &OneBlock::newStartPos, this, [this, i] { startPosUpdated(i); });
    connect(node, &OneBlock::newPoints, this, [this, i] { pointsUpdated(i); });
    connect(node, &OneBlock::newDelta, this, [this, i] { deltaUpdated(i); });
    for (QLineEdit *text : {node->StartPos, node->Points, node->Delta})
        connect(text, &QLineEdit::textChanged, this, &Blocks::edited);
    if (m_untouched.shown)
        node->showNode();
    if (i > 0 && m_untouched.hiddenBeyondCount && i > blockCount)
        node->hide();
    else if (isVisible())
        node->show();
    // Tab goes from one node to the next, as if all had been built at once.
    if (i > 0)
        node->followInTabOrder(nodes.built().at(i - 1));
    return node;
}

void Blocks::clearNodes()
{
    for (OneBlock *node : nodes.built()) {
        // Deleted later, so a node may still be inside its own signal.
        disconnect(node, nullptr, this, nullptr);
        node->hide();
        node->deleteLater();
    }
    nodes.reset(0);
}

void Blocks::setUnit(int u)
{
    unit = u;
    if (putOff([this, u] { setUnit(u); })) {
        m_untouched.shown = true;
        return;
    }
    for (OneBlock *node : nodes.built())
        node->unit = u;
    showAgain();
}

void Blocks::setD(double spacing)
{
    d = spacing;
    if (putOff([this, spacing] { setD(spacing); })) {
        m_untouched.shown = true;
        return;
    }
    for (OneBlock *node : nodes.built())
        node->d = spacing;
    showAgain();
}

// Positions in the new unit or for the new crystal; the point counts stay and
// the deltas are re-expressed.
void Blocks::showAgain()
{
    m_untouched.shown = true;
    for (OneBlock *node : nodes.built())
        node->showNode();
    for (int i = 0; i < blockCount; i++)
        pointsUpdated(i);
}

void Blocks::keepPoints(int i, int p)
{
    if (i < 0 || i >= nodes.size() || putOff([this, i, p] { keepPoints(i, p); }))
        return;
    {
        const QSignalBlocker quiet(nodes.at(i));
        nodes.at(i)->setPoints(p);
    }
    pointsUpdated(i);
}

void Blocks::setBlockCount(int n)
{
    // Node n ends the last block, so it has to exist.
    blockCount = qBound(0, n, maxBlocks);
    m_untouched.hiddenBeyondCount = true;
    if (putOff([this, n] { setBlockCount(n); }))
        return;
    if (blockCount > 0)
        nodes.at(blockCount); // built hidden beyond the count and as middle nodes
    const QList<OneBlock *> &built = nodes.built();
    for (int i = 1; i < built.size(); i++) {
        built.at(i)->setVisible(i < blockCount);
        built.at(i)->setRole(OneBlock::MiddleNode);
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
    return units.fromEV(unit, nodes.at(i + 1)->energy, d)
        - units.fromEV(unit, nodes.at(i)->energy, d);
}

bool Blocks::applyStdSetup(int idx, Blocks *quickSet, Blocks *stepSet)
{
    BlockSetup quick;
    BlockSetup step;
    if (!stdBlockSetup(idx, &quick, &step))
        return false;
    quickSet->applySetup(quick.blocks, quick.starts, quick.points, quick.deltas);
    stepSet->applySetup(step.blocks, step.starts, step.points, step.deltas);
    return true;
}

void Blocks::applySetup(int n, const QStringList &starts, const QList<int> &points,
                        const QList<double> &deltas)
{
    if (putOff([=] { applySetup(n, starts, points, deltas); })) {
        // As the setup would leave it, the unit back as it was.
        m_untouched.shown = true;
        blockCount = qBound(0, n, maxBlocks);
        m_untouched.hiddenBeyondCount = true;
        return;
    }
    const int u = unit;
    setUnit(UnitEV);
    setBlockCount(n);
    for (int i = 0; i < starts.size() && i < nodes.size(); i++)
        nodes.at(i)->setStartPos(starts.at(i));
    for (int i = 0; i < points.size() && i < nodes.size(); i++)
        keepPoints(i, points.at(i));
    for (int i = 0; i < deltas.size() && i < nodes.size(); i++) {
        {
            const QSignalBlocker quiet(nodes.at(i));
            nodes.at(i)->setDelta(deltas.at(i));
        }
        deltaUpdated(i);
    }
    setUnit(u);
}

void Blocks::setEdge(double e)
{
    edge = e;
    m_untouched.edge = e;
    m_untouched.shown = true;
    if (putOff([this, e] { setEdge(e); }))
        return;
    for (OneBlock *node : nodes.built()) {
        node->energy = node->energy - node->edge + e;
        node->edge = e;
        node->showNode();
    }
}

void Blocks::setRel(bool f)
{
    m_untouched.isRel = f;
    m_untouched.shown = true;
    if (putOff([this, f] { setRel(f); }))
        return;
    for (OneBlock *node : nodes.built()) {
        node->isRel = f;
        node->showNode();
    }
}

void Blocks::startPosUpdated(int idx)
{
    pointsUpdated(idx);
    if (idx > 0)
        pointsUpdated(idx - 1);
}

void Blocks::pointsUpdated(int idx)
{
    if (idx < 0 || idx >= blockCount)
        return;
    OneBlock *node = nodes.at(idx);
    const int p = node->points();
    if (p == 0)
        return;
    // Shown rounded; the count does not follow the rounding back.
    const QSignalBlocker quiet(node);
    node->setDelta(blockWidth(idx) / p);
}

void Blocks::deltaUpdated(int idx)
{
    if (idx < 0 || idx >= blockCount)
        return;
    const double delta = nodes.at(idx)->delta();
    if (delta != 0)
        keepPoints(idx, pointsForDelta(blockWidth(idx), delta));
}

void Blocks::restoreTexts(const QStringList &items)
{
    if (putOff([this, items] { restoreTexts(items); }))
        return;
    const auto has = [&](int i, int field) { return 3 * i + field < items.size(); };
    const auto text = [&](int i, int field) { return items.at(3 * i + field); };
    // Starts and counts first: a delta fits a block only once both its ends are back.
    for (int i = 0; i < blockCount && has(i, 0); i++) {
        const QSignalBlocker quiet(nodes.at(i));
        nodes.at(i)->setStartPosText(text(i, 0));
        if (has(i, 1))
            nodes.at(i)->setPointsText(text(i, 1));
    }
    const int last = blockCount - 1;
    if (last >= 0 && has(last, 2))
        placeEnd(last, text(last, 2));
    for (int i = 0; i < blockCount && has(i, 1); i++)
        restoreDelta(i, has(i, 2) ? text(i, 2) : QString());
}

void Blocks::keepTexts(int first, const QStringList &items)
{
    if (putOff([this, first, items] { keepTexts(first, items); }))
        return;
    for (int i = qMax(0, first); i < nodes.size() && 3 * i < items.size(); i++) {
        OneBlock *node = nodes.at(i);
        const QSignalBlocker quiet(node);
        if (i > first)
            node->setStartPosText(items.at(3 * i));
        if (3 * i + 1 < items.size())
            node->setPointsText(items.at(3 * i + 1));
        if (3 * i + 2 < items.size())
            node->setDeltaText(items.at(3 * i + 2));
    }
}

// The text form has no end node: the last block ends where its points and
// delta take it.
void Blocks::placeEnd(int last, const QString &delta)
{
    bool isNumber = false;
    const double x = delta.toDouble(&isNumber);
    const OneBlock *start = nodes.at(last);
    const int p = start->points();
    if (!isNumber || x == 0 || p == 0)
        return;
    OneBlock *end = nodes.at(last + 1);
    end->isRel = start->isRel;
    end->setPosition(start->position() + p * x);
}

// A stored delta is the width divided by the count before the positions were
// rounded to 6 digits; it stays as long as the shown positions allow it.
void Blocks::restoreDelta(int i, const QString &delta)
{
    OneBlock *node = nodes.at(i);
    const int p = node->points();
    if (p == 0) {
        // No count: the delta gives it.
        if (!delta.isNull()) {
            const QSignalBlocker quiet(node);
            node->setDeltaText(delta);
        }
        deltaUpdated(i);
        return;
    }
    pointsUpdated(i);
    bool isNumber = false;
    const double x = delta.toDouble(&isNumber);
    if (isNumber && fitsWidth(i, p, x)) {
        const QSignalBlocker quiet(node);
        node->setDeltaText(delta);
    }
}

bool Blocks::fitsWidth(int i, int p, double delta) const
{
    const OneBlock *a = nodes.at(i);
    const OneBlock *b = nodes.at(i + 1);
    const double noise = 1e-9 * (std::fabs(a->position()) + std::fabs(b->position()));
    const double slack = shownPrecision(a->shownValue()) + shownPrecision(b->shownValue())
        + std::abs(p) * shownPrecision(delta) + noise;
    return std::fabs(blockWidth(i) - p * delta) <= slack;
}
