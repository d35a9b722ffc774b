/*
 * Bounds one connection's requests by alternating between two states. While a body is outstanding,
 * its bytes are only counted off; otherwise bytes collect in m_head until a blank line ends the
 * head, whose announced length then starts the next countdown. One read may hold several requests,
 * so the loop runs until the read is used up or a bound is passed.
 */
#include "net/RequestBounds.h"

#include <QList>

RequestBounds::RequestBounds(int maxHeadBytes, qint64 maxBodyBytes)
    : m_maxHead(maxHeadBytes)
    , m_maxBody(maxBodyBytes)
{
}

RequestBounds::Verdict RequestBounds::feed(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (m_verdict == Within && at < bytes.size()) {
        if (m_bodyLeft > 0) {
            const qint64 skipped = qMin<qint64>(m_bodyLeft, bytes.size() - at);
            m_bodyLeft -= skipped;
            at += skipped;
            continue;
        }
        // The end of the head may straddle two reads.
        const qsizetype searchFrom = qMax<qsizetype>(0, m_head.size() - 3);
        // At least 4 here, as a longer buffer without an end has already set the verdict, so each
        // pass takes a byte or more.
        const qsizetype room = m_maxHead + 4 - m_head.size();
        const qsizetype taken = qMin<qsizetype>(room, bytes.size() - at);
        m_head.append(bytes.constData() + at, taken);
        const qsizetype end = m_head.indexOf("\r\n\r\n", searchFrom);
        if (end < 0) {
            at += taken;
            if (m_head.size() > m_maxHead)
                m_verdict = HeadTooLarge;
            continue;
        }
        // What followed the head in this read belongs to the body or to the
        // next request.
        at += taken - (m_head.size() - (end + 4));
        m_head.truncate(end);
        if (m_head.size() > m_maxHead) {
            m_verdict = HeadTooLarge;
        } else if (!bodyLength(m_head, &m_bodyLeft)) {
            m_verdict = BodyTooLarge;
        }
        m_head.clear();
    }
    return m_verdict;
}

bool RequestBounds::bodyLength(const QByteArray &head, qint64 *length) const
{
    *length = 0;
    // Starts at 1 to skip the request line; trimmed() drops the '\r' that the split leaves.
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); i++) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            return false; // a chunked body announces no length to bound
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0 || n > m_maxBody)
                return false;
            *length = n;
        }
    }
    return true;
}
