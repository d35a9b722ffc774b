/*
 * Gathers received bytes in one buffer and hands out its lines by moving offsets forward. Taken
 * lines are erased together once no complete line is left, so takeLine() is to be called until it
 * returns false after each append().
 */
#include "net/LineReader.h"

LineReader::LineReader(qsizetype maxLength)
    : m_max(maxLength)
{
}

void LineReader::append(const QByteArray &data)
{
    if (!m_overflow)
        m_buffer += data;
}

bool LineReader::takeLine(QByteArray &line)
{
    QByteArrayView view;
    if (!takeLine(view))
        return false;
    line = view.toByteArray();
    return true;
}

bool LineReader::takeLine(QByteArrayView &line)
{
    if (m_overflow)
        return false;
    // Starting at m_scanned spares a long partial line from being searched again with each new
    // piece.
    const qsizetype lf = m_buffer.indexOf('\n', m_scanned);
    const qsizetype length = (lf < 0 ? m_buffer.size() : lf) - m_start;
    if (length > m_max) {
        clear();
        m_overflow = true;
        return false;
    }
    if (lf < 0) {
        compact();
        return false;
    }
    line = QByteArrayView(m_buffer).sliced(m_start, length);
    m_start = m_scanned = lf + 1;
    return true;
}

void LineReader::clear()
{
    m_buffer.clear();
    m_start = m_scanned = 0;
    m_overflow = false;
}

// Keeps only the partial line, already searched to its end.
void LineReader::compact()
{
    m_buffer.remove(0, m_start);
    m_start = 0;
    m_scanned = m_buffer.size();
}
