#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class QTextStream;

// Prints events that may come by the thousand, such as connections that
// never log in: the first of each kind in a period at once, the others of
// the period counted and told in one line when it ends. A crowd of them
// costs a few lines a period, not a line each.
class EventSummary : public QObject
{
    Q_OBJECT

public:
    EventSummary(QTextStream &out, int periodMs, QObject *parent = nullptr);

    // kind: what the summary counts the event as ("logins"), one of a few
    // texts of our own, so that the summary stays one short line.
    void note(const QString &kind, const QString &text);

private:
    void endPeriod();

    QTextStream &m_out;
    QTimer m_period;
    QSet<QString> m_printed; // kinds printed in this period
    QStringList m_counted; // kinds not printed since, in the order they came
    QHash<QString, qint64> m_counts;
};
