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
    const QList<QStringList> rows = ScheduleCsv::rowsOf(in.readAll());
    for (const QStringList &items : rows) {
        auto line = new ScheduleEdit;
        line->setValues(items);
        ses.append(line);
    }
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

bool Csv::writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses, QString *error)
{
    const QString name = withSuffix(filePath, QStringLiteral("csv"), false, true);
    return ScheduleCsv::write(name, rowsOf(ses), error);
}

void Csv::appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses)
{
    ScheduleCsv::append(filePath, rowsOf(ses));
}

bool Csv::readCsv(const QString &filePath, QList<ScheduleEdit *> &ses, QString *why)
{
    QList<QStringList> rows;
    if (!ScheduleCsv::read(filePath, &rows, why))
        return false;
    for (const QStringList &items : rows) {
        auto line = new ScheduleEdit;
        line->setValues(items);
        ses.append(line);
    }
    return true;
}
