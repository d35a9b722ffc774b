#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QString>

// The one gate of every file the program reads: only a regular file is
// opened (a FIFO would block the open for good, a device would never end),
// and only within the bounds of its kind, so that a runaway file can neither
// exhaust the memory nor reach a reader as one endless line. What is refused
// comes with the reason, for the reader's own message.
class RegularFile
{
    Q_DECLARE_TR_FUNCTIONS(RegularFile)

public:
    struct Bounds
    {
        qint64 bytes = 0; // of the whole file; of the part read, for a tail
        qint64 lineBytes = 0;
    };

    static constexpr qint64 KiB = 1024;
    static constexpr qint64 MiB = 1024 * KiB;

    // Many times what any of them holds in practice.
    static constexpr Bounds configuration {MiB, 64 * KiB};
    static constexpr Bounds keyFile {64 * KiB, 4 * KiB};
    static constexpr Bounds blockFile {MiB, 4 * KiB};
    // A schedule line may hold every field at its editor's longest.
    static constexpr Bounds schedule {64 * MiB, MiB};
    // The autosave's run point: a line number and a history record.
    static constexpr Bounds runPoint {2 * MiB, MiB};
    // The histories only grow; their last part holds the records that matter
    // (some 25 000 runs' lines of the run history).
    static constexpr Bounds runHistory {4 * MiB, MiB};
    static constexpr Bounds serverHistory {64 * KiB, 4 * KiB};

    // The whole file into *bytes; false, with the reason in *why, when path
    // names no regular file one may read, or one beyond the bounds. mode may
    // add QIODevice::Text.
    static bool read(const QString &path, const Bounds &bounds, QByteArray *bytes,
                     QString *why = nullptr, QIODevice::OpenMode mode = QIODevice::ReadOnly);
    // The whole lines of the last bounds.bytes of the file, lines longer than
    // bounds.lineBytes left out: a file that grows for months stays readable.
    static bool readTail(const QString &path, const Bounds &bounds, QByteArray *bytes,
                         QString *why = nullptr, QIODevice::OpenMode mode = QIODevice::ReadOnly);
    // Whether path may be opened to write: absent, or a regular file. Opening
    // a FIFO blocks, and a file saved whole over a device replaces the device.
    static bool canWrite(const QString &path, QString *why = nullptr);

    // "1 MiB", "64 KiB": how the reasons name a bound.
    static QString sizeText(qint64 bytes);
};
