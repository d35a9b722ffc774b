#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The schedule file without its lines' widgets: one comma-separated line of
// items per schedule line, no header; lines beginning with "#" are comments.
class ScheduleCsv
{
public:
    // The file line of one schedule line's items, without its end.
    static QString lineText(const QStringList &items);
    // The file's text of the schedule lines' items.
    static QByteArray text(const QList<QStringList> &rows);
    // The items of one file line; none for an empty line.
    static QStringList lineItems(const QString &line);
    // The item lists of every schedule line of a file's text, in order.
    static QList<QStringList> rowsOf(const QString &text);
    // The comment lines before the first schedule line, "#" included.
    static QStringList leadingComments(const QString &text);
    // A comment line naming the items of the rows, with as many block
    // columns as the longest row has blocks.
    static QString columnsComment(const QList<QStringList> &rows);
    // The file's text with these comment lines first.
    static QByteArray text(const QList<QStringList> &rows, const QStringList &comments);

    // False, rows untouched and the reason in *why, when the file cannot be
    // read.
    static bool read(const QString &filePath, QList<QStringList> *rows, QString *why = nullptr,
                     QStringList *comments = nullptr);
    // Replaces filePath only when the new file is complete; false when
    // nothing was written, with the system's reason in *error when given.
    static bool write(const QString &filePath, const QList<QStringList> &rows,
                      QString *error = nullptr, const QStringList &comments = {});
    static bool append(const QString &filePath, const QList<QStringList> &rows);
};
