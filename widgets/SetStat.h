#pragma once

#include <QObject>

class QWidget;

// Colours a status indicator: pale green while its condition holds, grey
// otherwise.
class SetStat : public QObject
{
    Q_OBJECT

public:
    explicit SetStat(QObject *parent = nullptr);

public slots:
    void setStat(QWidget *p, bool f);
};
