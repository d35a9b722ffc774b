#pragma once

#include "exec/RunPlanner.h"

#include <QFrame>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

// One row of the main window about the run: its expected length, which line
// runs, how far it is, when the run should end and the next step that will
// need the operator.
class RunInfo : public QFrame
{
    Q_OBJECT

public:
    explicit RunInfo(QWidget *parent = nullptr);

    void setTotal(const QString &text);
    void setLine(const QString &text);
    void setFraction(double fraction); // below 0: no line runs
    void setFinish(const QString &text);
    void setNextStep(const QString &text);
    // Every step ahead that will need the operator, in order, one text each;
    // listed in the next step's tool tip.
    void setManualSteps(const QStringList &steps);
    QPushButton *historyButton() const { return m_history; }
    // The figures behind the texts, for those who show the run elsewhere;
    // lineNo 0 while no line runs.
    void setFigures(const RunPlanner::Progress &figures) { m_figures = figures; }
    const RunPlanner::Progress &figures() const { return m_figures; }

    QString total() const;
    QString line() const;
    QString finish() const;
    QString nextStep() const;
    QStringList manualSteps() const { return m_steps; }
    int progress() const;

private:
    QLabel *m_total = nullptr;
    QLabel *m_line = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_finish = nullptr;
    QLabel *m_nextStep = nullptr;
    QPushButton *m_history = nullptr;
    QStringList m_steps;
    RunPlanner::Progress m_figures;
};
