#include "Csv.h"

#include "ScheduleEdit.h"
#include "SaveFile.h"
#include "TextUtils.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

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

// LF, CR LF and a lone CR all end a line: spreadsheets on some systems still
// save with CR alone. A line that begins with a quote is never a comment.
void Csv::readBody(QTextStream &in, QList<ScheduleEdit *> &ses)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = in.readAll().split(lineEnd);
    for (const QString &text : lines) {
        const QStringList items = readCsvLine(text);
        if (items.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        auto line = new ScheduleEdit;
        line->setValues(items);
        ses.append(line);
    }
}

void Csv::writeCsvLine(QTextStream &out, const QStringList &contents)
{
    // A line break inside an item would split the schedule line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList quoted;
    for (const QString &item : contents)
        quoted << csvQuote(QString(item).replace(lineBreak, QStringLiteral(" ")));
    if (!contents.isEmpty())
        out << quoted.join(QLatin1Char(','));
    out << '\n';
}

QStringList Csv::readCsvLine(const QString &line)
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

bool Csv::writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses)
{
    const QString name = withSuffix(filePath, QStringLiteral("csv"), false, true);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << name << "to write";
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    writeBody(out, ses);
    out.flush();
    if (!commitWhole(file)) {
        qDebug() << "Can't write" << name;
        return false;
    }
    return true;
}

void Csv::appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qDebug() << "Can't open" << filePath << "to append";
        return;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    writeBody(out, ses);
}

void Csv::readCsv(const QString &filePath, QList<ScheduleEdit *> &ses)
{
    // Not in text mode, which would drop every CR before the lines are split.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Can't open" << filePath;
        return;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    readBody(in, ses);
}
