#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

class QTimer;
class ScheduleList;

// Builds the lines of a schedule file in slices: each slice takes what can
// be built within a short time and then lets the event loop run, so that
// the window is painted and the message client keeps its login while a long
// schedule loads. A short load ends before start() returns.
class ScheduleLoader : public QObject
{
    Q_OBJECT

public:
    explicit ScheduleLoader(ScheduleList *list, QObject *parent = nullptr);

    // Builds a line for each row, taken at the bottom of the list.
    void start(const QList<QStringList> &rows);
    bool isLoading() const { return m_next < m_rows.size(); }
    // How long a slice builds lines before the event loop runs again.
    static constexpr int sliceMs = 40;
    // A schedule of at most this many lines is built in one go.
    static constexpr int wholeAtOnce = 16;

signals:
    // After each slice: lines built so far of all the file holds.
    void progress(int built, int total);
    // Once all lines are in the list.
    void finished();

private:
    void buildSlice();

    ScheduleList *m_list = nullptr;
    QTimer *m_slices = nullptr;
    QList<QStringList> m_rows;
    qsizetype m_next = 0;
};
