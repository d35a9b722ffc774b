#pragma once

#include "exec/Exec.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class ScheduleLine;

// The record of what the runs measured: one CSV line per schedule line that
// the engine began, appended when the line is over (at the next line or the
// end of the run) and flushed at once, so that a crash loses at most the line
// in progress. The file only grows: a line is appended, never the file
// rewritten (which would cost the whole file for every line).
class RunHistory : public QObject
{
    Q_OBJECT

public:
    struct Record
    {
        QDateTime run; // when the run began: the records of a run share it
        QDateTime start;
        QDateTime end;
        int line = 0; // 1-based position in the schedule
        QString holder;
        QString sampleId;
        QString dataFile;
        QString element;
        QString edge;
        Exec::LineOutcome outcome = Exec::Measured;
        double seconds = 0; // to the millisecond; the times are to the second
        QString reason; // why a line was not measured, as the engine said
    };

    // dir is the program's data directory; the file is "history.csv" in it.
    explicit RunHistory(const QString &dir, QObject *parent = nullptr);

    QString path() const { return m_path; }
    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }

    bool append(const Record &record);
    // The line begun and not yet written, as its record would read were the
    // program to go now: "program gone", ending when it began, as nobody
    // could say when it ended. False when no line is open.
    bool openLine(Record *record) const;
    // The record of a line that a program which went left open, unless the
    // file already ends with it (the program went just after writing it).
    bool appendLeftOpen(const Record &record);
    // The records of the file in file order; lines that do not read as a
    // record (a header, a line torn by a crash) are passed over. Of a file
    // that has grown for long only its last part is read; none, with the
    // reason in *why, when the file cannot be read.
    static QList<Record> read(const QString &path, QString *why = nullptr);

    // The last records of a file, read from its end: at most count of those
    // that end before the offset before (-1: the end of the file). Only the
    // part of the file those records take is read, so that a file of years
    // costs no more than one of days.
    struct Tail
    {
        QList<Record> records; // in file order
        // Where the oldest of them begins, older ones lying before; 0 once the
        // start of the file was reached.
        qint64 from = 0;
    };
    static Tail readTail(const QString &path, int count, qint64 before = -1);

    // The data files a run measured into (measured, stopped or gone in its
    // measurement), each with when it last began.
    static QHash<QString, QDateTime> measuredFiles(const QString &path);

    // How the file writes an outcome: "measured", "start error", "holder
    // error", "stopped", "program gone".
    static QString outcomeKey(Exec::LineOutcome outcome);
    // The same for the operator, translated.
    static QString outcomeText(Exec::LineOutcome outcome);

    // A record as a line of the file, without its end, and back.
    static QString recordText(const Record &r);
    static bool parseRecord(const QString &text, Record *r);

signals:
    void recordWritten(const RunHistory::Record &record);
    // Said when writing starts to fail, not again for every line after it;
    // error is the system's reason.
    void writeFailed(const QString &message, const QString &error);

public slots:
    // The engine began the line at list index idx.
    void lineBegun(const ScheduleLine &line, int idx);
    void noticedLineEnded(int idx, Exec::LineOutcome outcome, const QString &reason = QString());
    void noticedExecFinished(bool ok);

private:
    void closeLine();

    QString m_path;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QDateTime m_run;
    Record m_open;
    int m_openIndex = -1;
    bool m_hasOutcome = false;
    bool m_failing = false;
};
