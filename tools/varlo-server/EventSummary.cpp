/*
 * Thins out repeated events: note() prints or counts, and endPeriod() tells the counts and clears
 * them, so that the next event of each kind is printed again.
 */
#include "EventSummary.h"

#include <QTextStream>

EventSummary::EventSummary(QTextStream &out, int periodMs, QObject *parent)
    : QObject(parent)
    , m_out(out)
{
    m_period.setSingleShot(true);
    m_period.setInterval(periodMs);
    connect(&m_period, &QTimer::timeout, this, &EventSummary::endPeriod);
}

void EventSummary::note(const QString &kind, const QString &text)
{
    // A period begins with an event, so the timer rests while nothing happens.
    if (!m_period.isActive())
        m_period.start();
    if (!m_printed.contains(kind)) {
        m_printed.insert(kind);
        m_out << text << Qt::endl;
        return;
    }
    qint64 &n = m_counts[kind];
    // Five "logins" in a period print one line and count "logins 4"; the kind is listed once, at
    // its first count.
    if (n++ == 0)
        m_counted << kind;
}

void EventSummary::endPeriod()
{
    if (!m_counted.isEmpty()) {
        QStringList counts;
        for (const QString &kind : std::as_const(m_counted))
            counts << QStringLiteral("%1 %2").arg(kind).arg(m_counts.value(kind));
        m_out << QStringLiteral("not printed in the last %1 s: %2")
                     .arg(m_period.interval() / 1000.0)
                     .arg(counts.join(QStringLiteral("; ")))
              << Qt::endl;
    }
    m_printed.clear();
    m_counted.clear();
    m_counts.clear();
}
