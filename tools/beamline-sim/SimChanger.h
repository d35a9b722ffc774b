#pragma once

#include "SimUnit.h"

#include <QStringList>
#include <QTimer>

// A simulated mode changer: "SetMode" stores the wanted mode, "ModeChange"
// reports the change in progress, then the mode it selected. Its reports can
// be made late, or never sent, as a slow or a broken changer's would be.
class SimChanger : public SimUnit
{
    Q_OBJECT

public:
    SimChanger(const QString &name, double timeScale, QObject *parent = nullptr);

    // ms after "ModeChange" before it says that the change began; below 0: never.
    void setReportDelay(int ms) { m_reportDelay = ms; }

protected:
    void handleCommand(const AMsg &cmd) override;

private slots:
    void changeBegun();
    void changeDone();

private:
    QTimer m_changeTimer;
    QString m_mode;
    int m_reportDelay = 0;
    QStringList m_knownModes; // a mode's number is its place in this list, from 1
};
