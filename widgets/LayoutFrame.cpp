/*
 * Builds the frame from its generated form, with nothing added.
 */
#include "widgets/LayoutFrame.h"

LayoutFrame::LayoutFrame(QWidget *parent)
    : QFrame(parent)
{
    setupUi(this);
}
