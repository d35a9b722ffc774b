#pragma once

#include <QList>

#include <functional>

class OneBlock;

// The nodes of a block set. The set has size() nodes, but a node is built
// only when it is first asked for (with every node before it), so a set of
// one block holds two. Nodes not built yet are those no operation has touched.
class BlockNodes
{
public:
    using Builder = std::function<OneBlock *(int i)>;

    void setBuilder(Builder build);
    // Called before any node is looked at, so that the set can first do the
    // work it has put off.
    void setPreparer(std::function<void()> prepare);
    // Forgets the nodes built (their owner deletes them); the set now has n.
    void reset(int n);

    qsizetype size() const { return m_size; }
    // Node i, built first when it does not exist yet; i must be below size().
    OneBlock *at(qsizetype i) const;
    OneBlock *first() const { return at(0); }
    // The nodes built so far, in order.
    const QList<OneBlock *> &built() const;

private:
    Builder m_build;
    std::function<void()> m_prepare;
    qsizetype m_size = 0;
    mutable QList<OneBlock *> m_built;
};
