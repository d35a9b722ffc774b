#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files the program keeps for the operator (the history, the autosave,
// the run point) that it could not write this session: a failure is to be
// said once when a file begins to fail, not at every write, and every file
// that failed is named in the run's summary, even when a later write went
// through, since what it should have held was lost.
class WriteFailures
{
public:
    struct Failure
    {
        QString what; // a word for the file: "history"
        QString error; // the system's reason for its first failure
    };

    // True when the file was not failing already: the operator is to be told.
    bool failed(const QString &what, const QString &error);
    // Its next failure is said again.
    void written(const QString &what);
    // In the order the files first failed.
    const QList<Failure> &failures() const { return m_failures; }

private:
    QList<Failure> m_failures;
    QStringList m_failing;
};
