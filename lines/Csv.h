#pragma once

#include "lines/ScheduleEdit.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

class QTextStream;

// Schedules as comma-separated files: one schedule line's text form per file
// line, no header.
class Csv : public QObject
{
    Q_OBJECT

public:
    explicit Csv(QObject *parent = nullptr);

private slots:
    void writeHeader(QTextStream &out);
    void writeBody(QTextStream &out, const QList<ScheduleEdit *> &ses);
    void readBody(QTextStream &in, QList<ScheduleEdit *> &ses);
    void writeCsvLine(QTextStream &out, const QStringList &contents);
    QStringList readCsvLine(const QString &line);

public:
    // What the schedule file of these lines holds.
    static QByteArray text(const QList<ScheduleEdit *> &ses);

public slots:
    // Writes filePath with the suffix "csv"; an old file is replaced only when
    // the new one is complete. False when nothing was written, with the
    // system's reason in *error when given.
    // With comments, the file begins with them, or with a line naming the
    // columns when there are none.
    bool writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses,
                  QString *error = nullptr, const QStringList *comments = nullptr);
    void appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses);
    // Appends the lines read to ses; the caller owns them. False, ses
    // untouched and the reason in *why, when the file cannot be read.
    // *comments: the comment lines the file begins with.
    bool readCsv(const QString &filePath, QList<ScheduleEdit *> &ses, QString *why = nullptr,
                 QStringList *comments = nullptr);

private:
    static void appendLines(const QList<QStringList> &rows, QList<ScheduleEdit *> &ses);
};
