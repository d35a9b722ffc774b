#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// Item splitters and small string helpers shared by the configuration file,
// the message-server lines, the schedule file and the file-name handling.

// Takes the first white-space separated (optionally double-quoted) item of
// text into item and returns the rest of the text.
QString getItem(const QString &text, QString &item);
// The same from position from on, without copying the rest: returns where the
// rest starts (text.size() when the rest is empty).
int getItemAt(const QString &text, int from, QString &item);
// Every item of text, as a loop of getItem while the rest is not empty: a
// text ending in white space gives a last, empty item.
QStringList getItems(const QString &text);

// Returns the text before the first "#" outside quotes; the text after it goes
// to comment (comment is left alone when there is no such "#").
QString splitComment(const QString &text, QString &comment);
QString stripComment(const QString &text);
bool isBlank(const QString &text);

// Takes the first comma separated (optionally double-quoted) item of line into
// item and returns the rest of the line.
QString getCsvItem(const QString &line, QString &item);
QString csvQuote(const QString &text);

QString withSuffix(const QString &path, const QString &suffix, bool keepOwn, bool absolute);
QString padLeft(const QString &text, int width, QChar fill);

// Number text of energies, block positions, deltas and times: 6 significant
// digits in the shorter of plain and exponent form, as printf's %g.
QString numberText(double x);

// Whether two secrets are equal, in a time that tells nothing of where they
// differ (only of the length of the one given).
bool sameSecret(const QByteArray &given, const QByteArray &secret);
