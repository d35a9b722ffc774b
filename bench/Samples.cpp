/*
 * Keeps one figure per run in the order added, which ratios() relies on; the statistics work on a
 * copy or just read, and give 0 when empty.
 */
#include "Samples.h"

#include <algorithm>

void Samples::add(double value)
{
    m_values.append(value);
}

double Samples::median() const
{
    if (m_values.isEmpty())
        return 0;
    QList<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype mid = sorted.size() / 2;
    // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
    return sorted.size() % 2 ? sorted.at(mid) : (sorted.at(mid - 1) + sorted.at(mid)) / 2;
}

double Samples::min() const
{
    return m_values.isEmpty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::max() const
{
    return m_values.isEmpty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

QString Samples::text(int decimals) const
{
    return QStringLiteral("%1 [%2 .. %3]")
        .arg(median(), 0, 'f', decimals)
        .arg(min(), 0, 'f', decimals)
        .arg(max(), 0, 'f', decimals);
}

Samples Samples::ratios(const Samples &a, const Samples &b)
{
    Samples r;
    // Stops at the shorter list; a zero divisor yields 0 for that run.
    for (qsizetype i = 0; i < a.m_values.size() && i < b.m_values.size(); i++)
        r.add(b.m_values.at(i) != 0 ? a.m_values.at(i) / b.m_values.at(i) : 0);
    return r;
}
