#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts a received byte stream into lines ended by LF. A line longer than the
// bound, whether it came in one piece or many, stops the reader for good:
// the connection it came from is to be closed.
class LineReader
{
public:
    // The longest line (without its LF) any of the system's programs takes.
    static constexpr qsizetype maxLineLength = 1024 * 1024;
    // What a socket feeding a reader buffers at most before it is read.
    static constexpr qsizetype chunkSize = 64 * 1024;

    explicit LineReader(qsizetype maxLength = maxLineLength);

    void setMaxLength(qsizetype maxLength) { m_max = maxLength; }
    qsizetype maxLength() const { return m_max; }
    void append(const QByteArray &data);
    // The next complete line without its LF; false when none is complete or
    // the bound was passed.
    bool takeLine(QByteArray &line);
    // The same without a copy: line stays valid until the reader is next used.
    bool takeLine(QByteArrayView &line);
    bool overflowed() const { return m_overflow; }
    void clear();

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_start = 0; // first byte of the next line
    qsizetype m_scanned = 0; // bytes from here on have not been searched for an LF
    qsizetype m_max;
    bool m_overflow = false;
};
