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
    if (!m_layout || !m_wasEnabled)
        return;
    m_layout->setEnabled(true);
    m_layout->activate();
}
