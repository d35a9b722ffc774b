/*
 * Builds the nodes on demand, from 0 upwards without gaps, so that a node's place in m_built is
 * its index.
 */
#include "lines/BlockNodes.h"

#include <utility>

void BlockNodes::setBuilder(Builder build)
{
    m_build = std::move(build);
}

void BlockNodes::setPreparer(std::function<void()> prepare)
{
    m_prepare = std::move(prepare);
}

void BlockNodes::reset(int n)
{
    m_built.clear();
    m_size = n;
}

const QList<OneBlock *> &BlockNodes::built() const
{
    if (m_prepare)
        m_prepare();
    return m_built;
}

OneBlock *BlockNodes::at(qsizetype i) const
{
    // Has to come before the list is used, since the work put off may itself reset or build nodes.
    if (m_prepare)
        m_prepare();
    Q_ASSERT(i >= 0 && i < m_size);
    // A node joins the list only after its builder returns, so while node 3 is being built,
    // built() holds nodes 0 to 2, where Blocks::buildNode finds the one before it.
    while (m_built.size() <= i && m_built.size() < m_size)
        m_built.append(m_build(int(m_built.size())));
    return m_built.at(i);
}
