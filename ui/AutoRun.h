#pragma once

#include "exec/RunSummary.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class Body;
class QTimer;

// Unattended runs from the command line: loads the schedule given with
// -schedule, presses Start once everything the run needs is there
// (-autostart, at most -autostart-timeout seconds) and ends the program
// with the run (-exit-when-done), its status and summary saying how it ended.
class AutoRun : public QObject
{
    Q_OBJECT

public:
    // configUnread: why the configuration file named on the command line
    // could not be read, if it could not; said in red and in a message box.
    explicit AutoRun(Body *body, const QString &configUnread = QString(),
                     QObject *parent = nullptr);

    static QString usage();
    // -h, -help or --help.
    static bool helpAsked();
    // -v or -version.
    static bool versionAsked();
    static QString configUnread(const QString &path, const QString &why, bool autostart);
    // The options as the command line gave them, before anything is built;
    // false, with why, when one cannot be used.
    static bool checkArgs(QString *why);
    // What the program returns: the run's status once it decided one.
    int exitStatus(int eventLoopResult) const;

private slots:
    void tryStart();
    void giveUp();
    void runFinished();

private:
    // The rest of the start-up, once the schedule given is loaded.
    void afterLoad(const QByteArray &saved, bool loaded, const QString &unread);
    void autostartWhenReady(bool loaded, const QString &unread);
    QString missing() const;
    void sayConfigUnread(const QString &text);
    // Offers the autosaved schedule when it is not the one loaded now.
    void offerAutosave(const QByteArray &saved, bool ask);
    // The checked lines a start now would set out to measure.
    int linesToMeasure() const;
    void endUnrun(RunSummary::Status status, int toMeasure, const QString &reason);
    void end(const QString &reason = QString());
    QString summaryText() const;

    Body *m_body = nullptr;
    RunSummary *m_summary = nullptr;
    QTimer *m_timeout = nullptr;
    int m_timeoutSeconds = 0;
    bool m_waiting = false;
    bool m_exitWhenDone = false;
    int m_status = -1;
};
