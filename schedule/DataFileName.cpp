/*
 * Makes a data file name from a start time, line number, element and edge, and tells by pattern
 * whether a name has that form, so the format and the pattern must change together.
 */
#include "schedule/DataFileName.h"

#include "app/TextUtils.h"

#include <QRegularExpression>

QString DataFileName::generated(const QDateTime &at, int index, const QString &element,
                                const QString &edge)
{
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(at.toString(QStringLiteral("yyMMdd")), at.toString(QStringLiteral("hhmmss")),
             padLeft(QString::number(index + 1), 5, QLatin1Char('0')), element, edge);
}

bool DataFileName::looksGenerated(const QString &name)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{6}-\\d{6}-\\d{5,}-[A-Z][a-z]{0,2}-[A-Za-z0-9]{1,3}$"));
    return form.match(name.trimmed()).hasMatch();
}
