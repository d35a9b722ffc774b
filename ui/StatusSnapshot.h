#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What the status page shows of the main window at one moment: a plain
// value the main thread builds and the HTTP side reads, so that no request
// reaches a widget.
struct StatusSnapshot
{
    enum class State { Idle, Running, Waiting, Stopped, Finished };
    enum class Link { Disconnected, Connecting, Connected };

    struct LogLine
    {
        QDateTime time;
        QString level; // "ERROR", "WARN" or "INFO"
        QString text;
    };

    struct Line
    {
        int no = 0; // 1-based, as the schedule shows it
        bool exec = false;
        QString holder;
        QString sample;
        QString element;
        QString edge;
        QString dataFile;
        QString expected; // as the line shows it
        QString outcome; // "running", a history outcome key, or empty
    };

    QDateTime now;
    State state = State::Idle;
    bool stoppedByFault = false;
    // The run's progress; lineNo 0 while no line runs.
    int lineNo = 0;
    int lineCount = 0;
    int runningLine = 0; // its number in the schedule
    QString sample;
    QString element;
    QString edge;
    QString stage;
    double fraction = -1; // of the running line's measurement
    QDateTime finish;
    double remainingSeconds = -1;
    QString waitingFor; // the oldest prompt's text
    QDateTime waitingSince;
    QString nextStep;
    Link server = Link::Disconnected;
    bool target = false;
    bool optics = false;
    bool gas = false;
    QList<LogLine> log; // oldest first
    QList<Line> lines;

    // How the page names a state and a log colour.
    static QString stateKey(State state);
    static QString levelOf(int red, int green, int blue);
};
