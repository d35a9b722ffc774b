#pragma once

#include "exec/Exec.h"
#include "ui/StatusSnapshot.h"

#include <QHash>
#include <QObject>

#include <functional>

class Body;
class QTimer;
class ScheduleEdit;

// Builds the status page's snapshot from the main window's objects, on the
// main thread: at once when the engine, the prompts or the log say
// something, and every second for the progress. The schedule's lines are
// read only when a line begins or ends, or once a second, however much the
// log says.
class StatusPublisher : public QObject
{
    Q_OBJECT

public:
    static constexpr int logLines = 50;

    explicit StatusPublisher(Body *body, QObject *parent = nullptr);

    const StatusSnapshot &snapshot() const { return m_snapshot; }
    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }

signals:
    void published(const StatusSnapshot &snapshot);

public slots:
    void publish();
    // The lines were asked for: they are read again at the next second.
    void noticedLinesAsked() { m_linesWanted = true; }

private:
    void soon(bool withLines);
    void noticedLog(const QString &msg, const QColor &c);
    void noticedPrompts(int count);
    void fillRun(StatusSnapshot &s) const;
    void fillLines(StatusSnapshot &s) const;

    Body *m_body;
    QTimer *m_soon = nullptr;
    QTimer *m_tick = nullptr;
    bool m_linesDue = true;
    bool m_linesWanted = false;
    bool m_ran = false; // a run has begun since the program started
    QString m_stage;
    QDateTime m_promptSince;
    QList<StatusSnapshot::LogLine> m_log;
    StatusSnapshot m_snapshot;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
