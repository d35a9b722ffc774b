#pragma once

#include "exec/Exec.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class ScheduleEdit;

// The schedule as one compact row a line, read from the lines themselves
// when a view asks: a row costs the model nothing of its own, and a load
// that ends in one reset makes no work per line.
class OverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        No,
        ExecState,
        Holder,
        Sample,
        Target,
        DataFile,
        ScanType,
        Blocks,
        Expected,
        ColumnCount
    };
    // What a find looks through: holder, sample and data file.
    static constexpr int FindRole = Qt::UserRole + 1;

    // lines is the schedule as shown; outcomes how its lines' runs ended.
    OverviewModel(const QList<ScheduleEdit *> &lines,
                  const QHash<ScheduleEdit *, Exec::LineOutcome> &outcomes, const Exec *exec,
                  QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The lines came, went or moved: the rows are read afresh.
    void linesChanged();
    // A line's fields, its expected time or its run state may have changed:
    // every line's, or the line's at row.
    void valuesChanged();
    void rowChanged(int row);
    // The engine began or ended a line, or finished: the rows of the line
    // that ran last and of the one that runs now, cell by cell, so that a
    // view paints those rows only; every row when a run begins.
    void runMoved();
    // The lines the schedule view shows now (indices, last included; -1: none).
    void setShownLines(int first, int last);
    // The row of the line the engine is on; -1 when none runs.
    int runningRow() const;

private:
    QVariant display(const ScheduleEdit *line, int row, int column) const;
    QVariant background(ScheduleEdit *line, int column, int row) const;

    const QList<ScheduleEdit *> &ss;
    const QHash<ScheduleEdit *, Exec::LineOutcome> &m_outcomes;
    const Exec *exec = nullptr;
    int m_firstShown = -1;
    int m_lastShown = -1;
    int m_lastRunning = -1; // the row that ran last
    bool m_wasRunning = false;
};
