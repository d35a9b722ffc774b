#include "app/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Why the path is nothing one may open for reading or writing as a file;
// empty when it is a regular file.
QString kindRefusal(const QFileInfo &info)
{
    if (!info.exists())
        return RegularFile::tr("it does not exist");
    if (info.isDir())
        return RegularFile::tr("it is a directory");
    if (!info.isFile())
        return RegularFile::tr("it is not a regular file");
    return QString();
}

QString tooLarge(qint64 bytes)
{
    return RegularFile::tr("it is larger than %1").arg(RegularFile::sizeText(bytes));
}

// Checked before the open, which a FIFO would block. maxBytes < 0: any size.
QString openChecked(QFile &file, qint64 maxBytes, QIODevice::OpenMode mode)
{
    const QFileInfo info(file.fileName());
    QString refused = kindRefusal(info);
    if (refused.isEmpty() && maxBytes >= 0 && info.size() > maxBytes)
        refused = tooLarge(maxBytes);
    if (refused.isEmpty() && !file.open(QIODevice::ReadOnly | mode))
        refused = RegularFile::tr("it cannot be read");
    return refused;
}

// The 1-based number of the first line longer than most bytes, 0 when there
// is none. LF, CR LF and a lone CR all end a line, as the schedule reads them.
qint64 firstLongLine(const QByteArray &bytes, qint64 most)
{
    qint64 line = 1;
    qint64 length = 0;
    for (qsizetype i = 0; i < bytes.size(); i++) {
        const char c = bytes.at(i);
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                i++;
            line++;
            length = 0;
        } else if (++length > most) {
            return line;
        }
    }
    return 0;
}

// The lines of text no longer than most bytes, each with its end.
QByteArray withoutLongLines(const QByteArray &text, qint64 most)
{
    QByteArray kept;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        end = end < 0 ? text.size() : end + 1;
        const qsizetype length = end - from - (text.at(end - 1) == '\n' ? 1 : 0);
        if (length <= most)
            kept.append(text.constData() + from, end - from);
        from = end;
    }
    return kept;
}

bool refuse(const QString &refused, QString *why)
{
    if (why)
        *why = refused;
    return false;
}

} // namespace

bool RegularFile::read(const QString &path, const Bounds &bounds, QByteArray *bytes, QString *why,
                       QIODevice::OpenMode mode)
{
    QFile file(path);
    QString refused = openChecked(file, bounds.bytes, mode);
    if (!refused.isEmpty())
        return refuse(refused, why);
    // One byte more than it had: a file that has grown since is refused too.
    QByteArray content = file.read(qMin(file.size(), bounds.bytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(tr("it cannot be read"), why);
    if (content.size() > bounds.bytes || !file.atEnd())
        return refuse(tooLarge(bounds.bytes), why);
    const qint64 line = firstLongLine(content, bounds.lineBytes);
    if (line > 0)
        return refuse(tr("line %1 is longer than %2").arg(line).arg(sizeText(bounds.lineBytes)),
                      why);
    bytes->swap(content);
    return true;
}

bool RegularFile::readTail(const QString &path, const Bounds &bounds, QByteArray *bytes,
                           QString *why, QIODevice::OpenMode mode)
{
    // Read as it is: text mode would hide where the tail begins.
    QFile file(path);
    QString refused = openChecked(file, -1, QIODevice::NotOpen);
    if (!refused.isEmpty())
        return refuse(refused, why);
    const qint64 from = qMax<qint64>(0, file.size() - bounds.bytes);
    // The tail begins with a whole line: the one after the byte before it
    // ends a line, else the first after the tail's first line end.
    bool cut = false;
    if (from > 0 && file.seek(from - 1))
        cut = file.read(1) != "\n";
    QByteArray tail = file.read(bounds.bytes);
    if (file.error() != QFileDevice::NoError)
        return refuse(tr("it cannot be read"), why);
    if (cut)
        tail.remove(0, tail.indexOf('\n') < 0 ? tail.size() : tail.indexOf('\n') + 1);
    if (mode & QIODevice::Text)
        tail.removeIf([](char c) { return c == '\r'; });
    *bytes = withoutLongLines(tail, bounds.lineBytes);
    return true;
}

bool RegularFile::canWrite(const QString &path, QString *why)
{
    const QFileInfo info(path);
    // A dangling link is written through, as to an absent file.
    if (!info.exists())
        return true;
    const QString refused = kindRefusal(info);
    return refused.isEmpty() || refuse(refused, why);
}

QString RegularFile::sizeText(qint64 bytes)
{
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    if (bytes >= KiB && bytes % KiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / KiB);
    return tr("%1 bytes").arg(bytes);
}
