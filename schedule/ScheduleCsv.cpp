#include "schedule/ScheduleCsv.h"

#include "app/RegularFile.h"
#include "app/TextUtils.h"
#include "schedule/SaveFile.h"
#include "schedule/ScheduleLog.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

// LF, CR LF and a lone CR all end a line: spreadsheets on some systems still
// save with CR alone.
const QRegularExpression &lineEnd()
{
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

void writeRows(QTextStream &out, const QList<QStringList> &rows)
{
    for (const QStringList &items : rows)
        out << ScheduleCsv::lineText(items) << '\n';
}

} // namespace

QString ScheduleCsv::lineText(const QStringList &items)
{
    // A line break inside an item would split the schedule line.
    QStringList quoted;
    for (const QString &item : items)
        quoted << csvQuote(QString(item).replace(lineEnd(), QStringLiteral(" ")));
    return quoted.join(QLatin1Char(','));
}

QStringList ScheduleCsv::lineItems(const QString &line)
{
    QStringList items;
    QString rest = line;
    while (!rest.isEmpty()) {
        QString item;
        rest = getCsvItem(rest, item);
        items << item;
    }
    return items;
}

// A line that begins with a quote is never a comment.
QList<QStringList> ScheduleCsv::rowsOf(const QString &text)
{
    QList<QStringList> rows;
    const QStringList lines = text.split(lineEnd());
    for (const QString &line : lines) {
        const QStringList items = lineItems(line);
        if (items.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        rows.append(items);
    }
    return rows;
}

bool ScheduleCsv::read(const QString &filePath, QList<QStringList> *rows, QString *why)
{
    // Not in text mode, which would drop every CR before the lines are split.
    QByteArray text;
    if (!RegularFile::read(filePath, RegularFile::schedule, &text, why)) {
        qCDebug(lcSchedule) << "Can't open" << filePath;
        return false;
    }
    QTextStream in(text);
    in.setEncoding(QStringConverter::Utf8);
    *rows = rowsOf(in.readAll());
    return true;
}

bool ScheduleCsv::write(const QString &filePath, const QList<QStringList> &rows, QString *error)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        qCDebug(lcSchedule) << "Can't open" << filePath << "to write";
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    writeRows(out, rows);
    out.flush();
    if (!commitWhole(file, error)) {
        qCDebug(lcSchedule) << "Can't write" << filePath;
        return false;
    }
    return true;
}

bool ScheduleCsv::append(const QString &filePath, const QList<QStringList> &rows)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qCDebug(lcSchedule) << "Can't open" << filePath << "to append";
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    writeRows(out, rows);
    out.flush();
    return file.error() == QFileDevice::NoError;
}
