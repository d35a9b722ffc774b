#pragma once

#include <QObject>
#include <QString>

class Body;
class QTimer;

// Unattended runs from the command line: loads the schedule given with
// -schedule, presses Start once everything the run needs is there
// (-autostart, at most -autostart-timeout seconds) and ends the program
// with the run (-exit-when-done).
class AutoRun : public QObject
{
    Q_OBJECT

public:
    // Exit statuses of -exit-when-done.
    enum Status { RunOk = 0, RunFailed = 1, NotStarted = 2 };

    explicit AutoRun(Body *body, QObject *parent = nullptr);

    static QString usage();
    // The options as the command line gave them, before anything is built;
    // false, with why, when one cannot be used.
    static bool checkArgs(QString *why);
    // What the program returns: the run's status once it decided one.
    int exitStatus(int eventLoopResult) const;

private slots:
    void tryStart();
    void giveUp();
    void runFinished(bool ok);

private:
    QString missing() const;
    // Offers the autosaved schedule when it is not the one loaded now.
    void offerAutosave(const QByteArray &saved, bool ask);
    void end(Status status, const QString &reason = QString());

    Body *m_body = nullptr;
    QTimer *m_timeout = nullptr;
    int m_timeoutSeconds = 0;
    bool m_waiting = false;
    bool m_exitWhenDone = false;
    int m_status = -1;
};
