#include "schedule/ScheduleCsv.h"

#include "app/FileWriter.h"
#include "app/RegularFile.h"
#include "app/TextUtils.h"
#include "schedule/ScheduleLog.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// LF, CR LF and a lone CR all end a line: spreadsheets on some systems still
// save with CR alone.
const QRegularExpression &lineEnd()
{
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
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

QByteArray ScheduleCsv::text(const QList<QStringList> &rows)
{
    QByteArray t;
    for (const QStringList &items : rows)
        t += lineText(items).toUtf8() + '\n';
    return t;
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
    if (!FileWriter::saveWhole(filePath, text(rows), error)) {
        qCDebug(lcSchedule) << "Can't write" << filePath;
        return false;
    }
    return true;
}

bool ScheduleCsv::append(const QString &filePath, const QList<QStringList> &rows)
{
    if (!FileWriter::append(filePath, text(rows))) {
        qCDebug(lcSchedule) << "Can't append to" << filePath;
        return false;
    }
    return true;
}
