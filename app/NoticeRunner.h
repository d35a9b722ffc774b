#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>

class QProcess;
class QTimer;

// Hands events of the run to a command of the operator's (a mail or chat
// script): one process an event, never through a shell, the event as one
// JSON object on its standard input and in ORVIDIAN_EVENT, ORVIDIAN_LINE and
// ORVIDIAN_TEXT. One command runs at a time and the others wait, the oldest
// dropped beyond the bound; a command that hangs is killed. Nothing here
// waits, so the run never does.
class NoticeRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr int queueBound = 100;
    static constexpr int defaultKillAfterMs = 10000;

    // command: the program and its arguments.
    explicit NoticeRunner(const QStringList &command, QObject *parent = nullptr);
    ~NoticeRunner() override;

    void setKillAfter(int ms) { m_killAfterMs = ms; }
    int killAfter() const { return m_killAfterMs; }
    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }

    // line: 1-based, 0 when the event has none; fields: the event's own.
    void post(const QString &event, int line, const QString &text,
              const QJsonObject &fields = QJsonObject());
    // Waiting, the running one not counted.
    int queued() const { return int(m_queue.size()); }
    bool isRunning() const { return m_process != nullptr; }
    // When the program ends: lets the notices still to go run for at most
    // ms, so that a run's last event does not go with it.
    void drain(int ms);

    // "2026-12-31T23:59:05+09:00": local, with seconds and the offset.
    static QString timeText(const QDateTime &t);

signals:
    // What the operator must hear, once per kind of failure until a command
    // succeeds again.
    void failed(const QString &message);
    void dropped(const QString &message);
    // A command ended (or could not start): the next one may run.
    void done(const QString &event, bool ok);

private:
    enum Failure { Missing, ExitStatus, Crash, Timeout };

    struct Notice
    {
        QString event;
        int line = 0;
        QString text;
        QByteArray json;
    };

    void runNext();
    void ended(bool ok);
    void report(Failure kind, const QString &message);

    QStringList m_command;
    QQueue<Notice> m_queue;
    Notice m_current;
    QProcess *m_process = nullptr;
    QTimer *m_killTimer = nullptr;
    bool m_killed = false;
    int m_killAfterMs = defaultKillAfterMs;
    QSet<int> m_reported; // failures said since the last success
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
