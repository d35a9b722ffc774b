#pragma once

#include "SimUnit.h"

#include <QMap>
#include <QTimer>

// The simulated XAFS measurement program: moves, dark and XAFS
// measurements take (scaled) time and are reported by events.
class SimTarget : public SimUnit
{
    Q_OBJECT

public:
    SimTarget(const QString &name, double timeScale, QObject *parent = nullptr);

    // Fault injection, counted from 1; 0 never fails.
    void setFailStart(int n) { m_failStart = n; }
    void setFailHolder(int n) { m_failHolder = n; }
    void setRemoteError(int n) { m_remoteError = n; }

protected:
    void handleCommand(const AMsg &cmd) override;

private slots:
    void energyReached();
    void holderArrived();
    void darkDone();
    void measDone();

private:
    struct Block
    {
        double time = 1;
        double points = 0;
    };

    void setupTimer(QTimer &timer, void (SimTarget::*done)());
    void apply(const AMsg &cmd);
    void setCurrentEnergy();
    void moveSHolder(const QString &position);
    void start();
    void stop();
    int stdBlockCount() const;
    double measSeconds() const;

    QTimer m_energyTimer;
    QTimer m_holderTimer;
    QTimer m_darkTimer;
    QTimer m_measTimer;
    bool m_quick = false;
    bool m_measQuick = false; // kind of the running measurement
    int m_measType = 0;
    bool m_userBlocks = false;
    int m_blockNum = 0;
    QMap<int, double> m_measTimes;
    QMap<int, Block> m_blocks;
    double m_darkSeconds = 10;
    int m_starts = 0;
    int m_holderMoves = 0;
    QString m_holderError;
    int m_failStart = 0;
    int m_failHolder = 0;
    int m_remoteError = 0;
};
