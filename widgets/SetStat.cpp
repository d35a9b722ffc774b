#include "widgets/SetStat.h"

#include "widgets/Background.h"

#include <QColor>
#include <QWidget>

namespace {

// The colours of the sheets "background-color: rgb(211, 255, 241);" and
// "background-color: rgb(176, 192, 192);", drawn the same through the
// palette: a sheet gave each of the panels' indicators a style of its own,
// polished at the start and consulted at every paint.
const QColor onColour(211, 255, 241);
const QColor offColour(176, 192, 192);

} // namespace

SetStat::SetStat(QObject *parent)
    : QObject(parent)
{
}

void SetStat::setStat(QWidget *p, bool f)
{
    // An equal colour leaves the widget as it is (Background::set).
    Background::set(p, f ? onColour : offColour);
}
