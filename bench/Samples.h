#pragma once

#include <QList>
#include <QString>

// The figures of one measurement over several runs: median, min and max.
class Samples
{
public:
    void add(double value);
    bool isEmpty() const { return m_values.isEmpty(); }
    int count() const { return int(m_values.size()); }

    double median() const;
    double min() const;
    double max() const;
    // "median [min .. max]" with the given number of decimals.
    QString text(int decimals) const;
    // a / b of each run and the run of b taken with it (in the order added):
    // runs side by side share whatever else the machine was doing then.
    static Samples ratios(const Samples &a, const Samples &b);

private:
    QList<double> m_values;
};
