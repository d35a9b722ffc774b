#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a file. A file is written only where none
// or a regular file stands (RegularFile::canWrite): opening a FIFO blocks for
// good, and a file saved whole over a device takes the device's place. On
// failure *error, when given, is the reason, for the caller's line that
// names the file.
class FileWriter
{
public:
    // Replaces path by bytes only when all of them have reached the new file:
    // a save that fails, as on a full disk, leaves the old file whole.
    static bool saveWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // Adds bytes at the end of path, made when missing, and flushes them, so
    // that what was appended outlives a crash.
    static bool append(const QString &path, const QByteArray &bytes, QString *error = nullptr);
};
