/*
 * Disables a layout for the object's lifetime and brings it up to date on destruction.
 */
#include "widgets/LayoutHold.h"

#include <QLayout>
#include <QWidget>

LayoutHold::LayoutHold(QLayout *layout)
    : m_layout(layout)
{
    if (!m_layout)
        return;
    m_wasEnabled = m_layout->isEnabled();
    m_layout->setEnabled(false);
}

QLayout *LayoutHold::around(const QWidget *w)
{
    return w && w->parentWidget() ? w->parentWidget()->layout() : nullptr;
}

LayoutHold::~LayoutHold()
{
    // A layout found disabled stays so: of two nested holds on one layout, only the outer enables
    // it again.
    if (!m_layout || !m_wasEnabled)
        return;
    m_layout->setEnabled(true);
    // A hidden widget lays itself out when it is shown, once.
    const QWidget *owner = m_layout->parentWidget();
    if (owner && owner->isVisible())
        m_layout->activate();
    else
        m_layout->invalidate();
}
