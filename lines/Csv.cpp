/*
 * Carries schedule lines between their widgets and comma-separated text. Writing takes a line's
 * texts from ScheduleEdit::values and hands them to ScheduleCsv, which does the formatting and the
 * file access. Reading runs the other way and ends in appendLines, which builds a new ScheduleEdit
 * for each row. No state is kept between calls.
 */
#include "lines/Csv.h"

#include "app/TextUtils.h"
#include "lines/ScheduleEdit.h"
#include "schedule/ScheduleCsv.h"

#include <QTextStream>

namespace {

QList<QStringList> rowsOf(const QList<ScheduleEdit *> &ses)
{
    QList<QStringList> rows;
    rows.reserve(ses.size());
    for (const ScheduleEdit *line : ses)
        rows.append(line->values());
    return rows;
}

} // namespace

Csv::Csv(QObject *parent)
    : QObject(parent)
{
}

void Csv::writeHeader(QTextStream &)
{
}

void Csv::writeBody(QTextStream &out, const QList<ScheduleEdit *> &ses)
{
    for (const ScheduleEdit *line : ses)
        writeCsvLine(out, line->values());
}

void Csv::readBody(QTextStream &in, QList<ScheduleEdit *> &ses)
{
    // Reads from the stream's current position to its end and adds the lines behind those ses
    // already holds.
    appendLines(ScheduleCsv::rowsOf(in.readAll()), ses);
}

void Csv::writeCsvLine(QTextStream &out, const QStringList &contents)
{
    out << ScheduleCsv::lineText(contents) << '\n';
}

QStringList Csv::readCsvLine(const QString &line)
{
    return ScheduleCsv::lineItems(line);
}

QByteArray Csv::text(const QList<ScheduleEdit *> &ses)
{
    return ScheduleCsv::text(rowsOf(ses));
}

bool Csv::writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses, QString *error,
                   const QStringList *comments)
{
    const QString name = withSuffix(filePath, QStringLiteral("csv"), false, true);
    const QList<QStringList> rows = rowsOf(ses);
    QStringList first;
    // A null comments leaves first empty, an empty list gives one line built from the rows, and a
    // filled list is passed on as it is.
    if (comments)
        first = comments->isEmpty() ? QStringList {ScheduleCsv::columnsComment(rows)} : *comments;
    return ScheduleCsv::write(name, rows, error, first);
}

void Csv::appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses)
{
    ScheduleCsv::append(filePath, rowsOf(ses));
}

bool Csv::readCsv(const QString &filePath, QList<ScheduleEdit *> &ses, QString *why,
                  QStringList *comments)
{
    // The rows go into a local list first, so a failed read leaves ses as it was.
    QList<QStringList> rows;
    if (!ScheduleCsv::read(filePath, &rows, why, comments))
        return false;
    appendLines(rows, ses);
    return true;
}

// Each file line is parsed once, into the value its line is built with.
void Csv::appendLines(const QList<QStringList> &rows, QList<ScheduleEdit *> &ses)
{
    ses.reserve(ses.size() + rows.size());
    for (const QStringList &items : rows)
        ses.append(new ScheduleEdit(ScheduleLine::fromItems(items), int(items.size())));
}
