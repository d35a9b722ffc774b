#pragma once

#include "app/LogFile.h"

#include <QObject>

class Body;
class LogFile;
class NoticeRunner;
class Notifier;
class QColor;

// Watching a run from elsewhere: the log as a file of each day (LOG_FILE,
// -log) and notices to a command (NOTIFY_COMMAND). Each is made only when
// configured, so that nothing of it costs a run that does not use it.
class RunWatch : public QObject
{
    Q_OBJECT

public:
    explicit RunWatch(Body *body, QObject *parent = nullptr);

    // The log line's level, by the colour its sender chose.

    // The program ends: the notices still to go are given a little time.
    void finishNotices();

    LogFile *logFile() const { return m_logFile; }
    NoticeRunner *noticeRunner() const { return m_runner; }
    Notifier *notifier() const { return m_notifier; }

private:
    void setupLogFile(const QString &path);
    void setupNotices(const QStringList &command);

    Body *m_body = nullptr;
    LogFile *m_logFile = nullptr;
    NoticeRunner *m_runner = nullptr;
    Notifier *m_notifier = nullptr;
    bool m_sayingFailure = false;
};
