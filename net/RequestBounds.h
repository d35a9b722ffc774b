#pragma once

#include <QByteArray>
#include <QtGlobal>

// Follows what a client sends on one connection, request after request, so
// that neither the head of a request nor its body can grow without bound
// before the HTTP parser has taken it in. Only the head is kept, and only
// until it is complete.
class RequestBounds
{
public:
    enum Verdict { Within = 0, HeadTooLarge = 1, BodyTooLarge = 2 };

    explicit RequestBounds(int maxHeadBytes = 8 * 1024, qint64 maxBodyBytes = 4 * 1024);

    // The next bytes of the connection; once a bound is passed, the verdict
    // stays.
    Verdict feed(const QByteArray &bytes);
    Verdict verdict() const { return m_verdict; }

private:
    // The body length a complete head announces; false when it announces one
    // the bounds refuse (beyond them, unreadable, or chunked).
    bool bodyLength(const QByteArray &head, qint64 *length) const;

    int m_maxHead;
    qint64 m_maxBody;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    Verdict m_verdict = Within;
};
