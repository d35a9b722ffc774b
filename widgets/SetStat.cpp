#include "widgets/SetStat.h"

#include <QWidget>

SetStat::SetStat(QObject *parent)
    : QObject(parent)
{
}

void SetStat::setStat(QWidget *p, bool f)
{
    const QString sheet = f ? QStringLiteral("background-color: rgb(211, 255, 241);")
                            : QStringLiteral("background-color: rgb(176, 192, 192);");
    // Re-applying an equal sheet would still repolish the widget on every tick.
    if (p->styleSheet() != sheet)
        p->setStyleSheet(sheet);
}
