/*
 * Turns a run point into a few lines of text and back. read() passes the file's bytes to
 * fromText(); when the file cannot be read, the result is a default point with index -1.
 */
#include "exec/RunPoint.h"

#include "app/RegularFile.h"

namespace {

const char inProgressLine[] = "in progress";

} // namespace

QByteArray RunPoint::text() const
{
    QByteArray t = QByteArray::number(index) + '\n';
    if (inProgress)
        t += QByteArray(inProgressLine) + '\n' + RunHistory::recordText(line).toUtf8() + '\n';
    return t;
}

RunPoint RunPoint::fromText(const QByteArray &text)
{
    RunPoint point;
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const int i = lines.value(0).trimmed().toInt(&ok);
    point.index = ok && i >= 0 ? i : -1;
    point.inProgress = point.index >= 0 && lines.value(1).trimmed() == inProgressLine
        && RunHistory::parseRecord(QString::fromUtf8(lines.value(2).trimmed()), &point.line);
    return point;
}

RunPoint RunPoint::read(const QString &path)
{
    QByteArray text;
    if (!RegularFile::read(path, RegularFile::runPoint, &text))
        return RunPoint();
    return fromText(text);
}
