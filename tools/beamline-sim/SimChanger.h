#pragma once

#include "SimUnit.h"

#include <QStringList>
#include <QTimer>

// A simulated mode changer: "SetMode" stores the wanted mode, "ModeChange"
// reports the change in progress, then the mode it selected.
class SimChanger : public SimUnit
{
    Q_OBJECT

public:
    SimChanger(const QString &name, double timeScale, QObject *parent = nullptr);

protected:
    void handleCommand(const AMsg &cmd) override;

private slots:
    void changeDone();

private:
    QTimer m_changeTimer;
    QString m_mode;
    QStringList m_knownModes; // a mode's number is its place in this list, from 1
};
