/*
 * Posts a notice to the runner when a run ends, a line fails, a prompt opens, a manual step comes
 * near or the server stays away. The handlers hang on signals of the engine, the body, its client
 * and the run summary, connected in the constructor. Two things gather during a run, the last
 * error logged and the steps already said; runEnded reads the first, then clears both for the next
 * run. The lost-connection timer works apart from runs.
 */
#include "ui/Notifier.h"

#include "app/Config.h"
#include "app/NoticeRunner.h"
#include "client/Varlo.h"
#include "exec/RunHistory.h"
#include "exec/RunSummary.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/LogLevel.h"

#include <QJsonObject>
#include <QTimer>

Notifier::Notifier(Body *body, NoticeRunner *runner, QObject *parent)
    : QObject(parent)
    , m_body(body)
    , m_engine(body->engine())
    , m_runner(runner)
{
    bool ok = false;
    const int minutes = config.value(QStringLiteral("NOTIFY_AHEAD_MIN")).toInt(&ok);
    // 20 gives 1200 seconds; text that is no whole number, or a negative one, leaves the default
    // of 900. 0 is taken too: a step is then said once its time has come.
    if (ok && minutes >= 0)
        m_aheadSeconds = minutes * 60;

    // The lambda asks the body for its lines at each call instead of keeping a list from now. It
    // holds a bare pointer, so the body must outlive the summary.
    m_summary = new RunSummary(
        m_engine, [body] { return ScheduleEdit::linesOf(body->schedule()); }, this);
    connect(m_summary, &RunSummary::ended, this, &Notifier::runEnded);
    connect(m_engine, &Exec::lineEnded, this, &Notifier::lineEnded);
    connect(m_engine, &Exec::newPrompt, this, &Notifier::promptPosted);
    connect(m_engine, &Exec::log, this, [this](const QString &msg, const QColor &c) {
        if (m_engine->isRunning() && LogLevel::of(c) == LogFile::Error)
            m_lastError = msg;
    });
    connect(body, &Body::manualStepsAhead, this, &Notifier::stepsAhead);

    m_lostTimer = new QTimer(this);
    m_lostTimer->setSingleShot(true);
    // Never early: a connection back just in time is no loss.
    m_lostTimer->setTimerType(Qt::PreciseTimer);
    m_lostTimer->setInterval(serverLostMs);
    connect(m_lostTimer, &QTimer::timeout, this, [this] {
        // A connection the operator closed is no loss to report.
        const Varlo *client = m_body->client();
        if (client->isConnected() || !client->retrying())
            return;
        m_runner->post(QStringLiteral("server-lost"), 0,
                       tr("The connection to the message server was lost and is not back "
                          "after %1 s.")
                           .arg(m_lostTimer->interval() / 1000));
    });
    connect(body->client(), &Varlo::varloIsNotReady, this, &Notifier::serverDown);
    // Besides cancelling the notice, the stop makes the timer inactive, so that serverDown counts
    // the next loss from its own start.
    connect(body->client(), &Varlo::varloIsReady, m_lostTimer, &QTimer::stop);
}

void Notifier::setServerLostAfter(int ms)
{
    // On a timer already counting, QTimer starts the count afresh with the new interval.
    m_lostTimer->setInterval(ms);
}

QString Notifier::changeName(PromptType type)
{
    return type == PromptType::OpticsModePrompt ? QStringLiteral("optics") : QStringLiteral("gas");
}

void Notifier::runEnded()
{
    QJsonObject counts;
    // Relies on the outcomes from Measured to Failed being consecutive values; one inserted
    // between them is counted here without a change.
    for (int o = Exec::Measured; o <= Exec::Failed; o++) {
        const auto outcome = Exec::LineOutcome(o);
        counts.insert(RunHistory::outcomeKey(outcome), m_summary->count(outcome));
    }
    counts.insert(QStringLiteral("not begun"), m_summary->notBegun());
    QJsonObject fields {{QStringLiteral("counts"), counts}};
    if (m_summary->status() == RunSummary::Fault) {
        fields.insert(QStringLiteral("reason"), m_lastError);
        const QString text = m_lastError.isEmpty()
            ? m_summary->text()
            : m_summary->text() + QStringLiteral("; ") + m_lastError;
        m_runner->post(QStringLiteral("fault"), m_engine->execP() + 1, text, fields);
    } else {
        fields.insert(QStringLiteral("status"),
                      m_summary->status() == RunSummary::OperatorStop ? QStringLiteral("stopped")
                                                                      : QStringLiteral("ended"));
        m_runner->post(QStringLiteral("finished"), 0, m_summary->text(), fields);
    }
    m_lastError.clear();
    m_stepsSaid.clear();
}

void Notifier::lineEnded(int idx, Exec::LineOutcome outcome, const QString &reason)
{
    if (outcome != Exec::StartFailed && outcome != Exec::HolderFailed)
        return;
    const QString key = RunHistory::outcomeKey(outcome);
    // Both texts go in with one arg call, so a %1 inside the first is not taken as the place for
    // the second.
    m_runner->post(QStringLiteral("line-failed"), idx + 1,
                   tr("Line %1: %2 (%3)").arg(idx + 1).arg(key, reason),
                   {{QStringLiteral("outcome"), key}, {QStringLiteral("reason"), reason}});
}

void Notifier::promptPosted(const QString &msg, PromptType type)
{
    m_runner->post(QStringLiteral("waiting"), m_engine->execP() + 1, msg,
                   {{QStringLiteral("change"), changeName(type)}});
}

// The plan is drawn again every second; each step is said once a run.
void Notifier::stepsAhead(const QList<RunPlanner::ManualStep> &steps)
{
    // PlanPresenter emits steps while idle too, planned as if the run began now; those are not to
    // be announced.
    if (!m_engine->isRunning())
        return;
    const QDateTime now = m_clock();
    for (const RunPlanner::ManualStep &step : steps) {
        // With 900 seconds ahead, a step 901 away waits for a later call and one 900 away is said.
        // An overdue step gives a negative number and is said as well.
        if (now.secsTo(step.at) > m_aheadSeconds)
            continue;
        // The type is part of the key, so an optics and a gas step at the same index are both
        // said.
        const QString key = changeName(step.type) + QString::number(step.index);
        if (m_stepsSaid.contains(key))
            continue;
        m_stepsSaid.insert(key);
        m_runner->post(QStringLiteral("step-due"), step.index + 1,
                       tr("Manual step due: %1").arg(RunPlanner::stepText(step, now)),
                       {{QStringLiteral("change"), changeName(step.type)},
                        {QStringLiteral("at"), NoticeRunner::timeText(step.at)}});
    }
}

// Lost once: the client's tries that fail again keep the first moment.
void Notifier::serverDown()
{
    // Starting an active QTimer restarts it: without this check, tries failing every 10 seconds
    // would keep a 60 second timer from ever firing.
    if (!m_lostTimer->isActive())
        m_lostTimer->start();
}
