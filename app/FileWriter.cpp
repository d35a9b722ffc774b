#include "app/FileWriter.h"

#include "app/RegularFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool fail(const QString &reason, QString *error)
{
    if (error)
        *error = reason;
    return false;
}

// QSaveFile alone writes its last buffer while committing and renames the
// file even when that write fails. The reason is taken before cancelling,
// which gives one of its own.
bool commitWhole(QSaveFile &file, QString *error)
{
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return fail(reason, error);
    }
    return file.commit() || fail(file.errorString(), error);
}

} // namespace

bool FileWriter::saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!RegularFile::canWrite(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(file.errorString(), error);
    file.write(bytes);
    return commitWhole(file, error);
}

bool FileWriter::append(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!RegularFile::canWrite(path, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return fail(file.errorString(), error);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(file.errorString(), error);
    return true;
}
