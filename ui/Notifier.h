#pragma once

#include "exec/Exec.h"
#include "exec/PromptType.h"
#include "exec/RunPlanner.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class Body;
class NoticeRunner;
class QTimer;
class RunSummary;

// What the people away from the screen must hear of a run, as notices of
// the runner: the run finished or stopped by a fault, a line failed, the run
// waits for the operator, a manual step is near, the message server stays
// lost.
class Notifier : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultAheadMinutes = 15;
    static constexpr int serverLostMs = 60000;

    Notifier(Body *body, NoticeRunner *runner, QObject *parent = nullptr);

    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }
    // How long the connection may be down before it is said lost.
    void setServerLostAfter(int ms);

    static QString changeName(PromptType type);

private:
    void runEnded();
    void lineEnded(int idx, Exec::LineOutcome outcome, const QString &reason);
    void promptPosted(const QString &msg, PromptType type);
    void stepsAhead(const QList<RunPlanner::ManualStep> &steps);
    void serverDown();

    Body *m_body = nullptr;
    Exec *m_engine = nullptr;
    NoticeRunner *m_runner = nullptr;
    RunSummary *m_summary = nullptr;
    QTimer *m_lostTimer = nullptr;
    int m_aheadSeconds = defaultAheadMinutes * 60;
    QString m_lastError; // of the run, as the engine said it in red
    QSet<QString> m_stepsSaid; // of the run
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
