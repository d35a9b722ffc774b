/*
 * Turns schedule rows into CSV text and back, and passes that text to and from files. Writing goes
 * through lineText() and text(); reading takes the whole file as UTF-8 and splits it into rows and
 * leading comments. Lines that begin with # are comments and never become rows, which lets
 * columnsComment() head a file with column names. Rows are plain lists of strings, and nothing
 * here checks what they mean.
 */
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
    // CR LF stands first in the pattern so that the pair counts as one line end; otherwise it
    // would give an extra empty line, or two spaces inside an item.
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

} // namespace

// Gives the row without a line end; text() adds it. Line breaks are replaced before quoting
// because rowsOf() splits the text at every break, even one between quotes.
QString ScheduleCsv::lineText(const QStringList &items)
{
    // A line break inside an item would split the schedule line.
    QStringList quoted;
    for (const QString &item : items)
        quoted << csvQuote(QString(item).replace(lineEnd(), QStringLiteral(" ")));
    return quoted.join(QLatin1Char(','));
}

// Every row ends in LF, the last one too, so rows appended later begin on a line of their own.
QByteArray ScheduleCsv::text(const QList<QStringList> &rows)
{
    QByteArray t;
    for (const QStringList &items : rows)
        t += lineText(items).toUtf8() + '\n';
    return t;
}

// Comments are written as they are, without quoting, so each must already begin with # and hold no
// line break to be read back as a comment.
QByteArray ScheduleCsv::text(const QList<QStringList> &rows, const QStringList &comments)
{
    QByteArray t;
    for (const QString &comment : comments)
        t += comment.toUtf8() + '\n';
    return t + text(rows);
}

// Collects the # lines above the first row. Blank lines between them are passed over, and comments
// further down are not returned.
QStringList ScheduleCsv::leadingComments(const QString &text)
{
    QStringList comments;
    for (const QString &line : text.split(lineEnd())) {
        if (line.startsWith(QLatin1Char('#')))
            comments << line;
        else if (!line.trimmed().isEmpty())
            break;
    }
    return comments;
}

// Builds the heading line for the given rows: the fixed columns, then as many groups of three as
// the longest row needs. The leading # keeps rowsOf() from reading it as a row.
QString ScheduleCsv::columnsComment(const QList<QStringList> &rows)
{
    static const char *const fields[] = {"Holder No.",
                                         "Sample ID",
                                         "Comment",
                                         "Ref. Sample",
                                         "File Name",
                                         "Element",
                                         "Edge",
                                         "Dark",
                                         "Tuning",
                                         "Crystal",
                                         "Scan Type",
                                         "Meas. Mode",
                                         "Block Def. Type",
                                         "Std. Type",
                                         "Block Def. File",
                                         "Meas. Time(s)",
                                         "Blocks",
                                         "Unit"};
    const int fixed = int(sizeof fields / sizeof *fields);
    QStringList names;
    for (const char *field : fields)
        names << QString::fromLatin1(field);
    // Starting at the fixed columns plus three names at least one block, even when there are no
    // rows.
    qsizetype longest = fixed + 3;
    for (const QStringList &items : rows)
        longest = qMax(longest, items.size());
    // Three items a block: its start, points and step.
    for (int block = 1; fixed + 3 * (block - 1) < longest; block++) {
        // With 18 fixed columns, a row of 24 items gives two blocks, as the third would start at
        // 24. A row of 22 also gives two, since a block begun in part is named in full.
        const QString n = QString::number(block);
        names << QStringLiteral("Start ") + n << QStringLiteral("Points ") + n
              << QStringLiteral("Delta ") + n;
    }
    return QLatin1Char('#') + names.join(QLatin1Char(','));
}

// Each getCsvItem() call takes one item off the front and returns the rest, until nothing is left.
// An empty line gives an empty list.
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
        // Blank lines are dropped here, so a row's index in the result may differ from its line in
        // the file.
        if (items.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        rows.append(items);
    }
    return rows;
}

// On failure returns false and leaves *rows and *comments untouched. On success the old contents
// of both are replaced, not added to; comments may be null, rows may not.
bool ScheduleCsv::read(const QString &filePath, QList<QStringList> *rows, QString *why,
                       QStringList *comments)
{
    // Not in text mode, which would drop every CR before the lines are split.
    QByteArray text;
    if (!RegularFile::read(filePath, RegularFile::schedule, &text, why)) {
        qCDebug(lcSchedule) << "Can't open" << filePath;
        return false;
    }
    QTextStream in(text);
    in.setEncoding(QStringConverter::Utf8);
    const QString all = in.readAll();
    *rows = rowsOf(all);
    if (comments)
        *comments = leadingComments(all);
    return true;
}

bool ScheduleCsv::write(const QString &filePath, const QList<QStringList> &rows, QString *error,
                        const QStringList &comments)
{
    // Rows and comments are joined into one text first, so the file is handed over in a single
    // call.
    if (!FileWriter::saveWhole(filePath, text(rows, comments), error)) {
        qCDebug(lcSchedule) << "Can't write" << filePath;
        return false;
    }
    return true;
}

// Takes no comments, so the column heading is not repeated among the rows of a file that already
// has one. Failure is logged and returned, without a reason.
bool ScheduleCsv::append(const QString &filePath, const QList<QStringList> &rows)
{
    if (!FileWriter::append(filePath, text(rows))) {
        qCDebug(lcSchedule) << "Can't append to" << filePath;
        return false;
    }
    return true;
}
