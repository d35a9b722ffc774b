/*
 * Serves the schedule to table views without a copy: each cell is read from its line when a view
 * asks for it. Since the list and the outcomes are references to data changed elsewhere, views
 * learn of a change only when the matching method here is called: linesChanged for the list
 * itself, valuesChanged or rowChanged for contents, runMoved for the engine's progress,
 * setShownLines for the range in the schedule view. Text, font and background all take the running
 * line from runningRow, which asks the engine afresh.
 */
#include "ui/OverviewModel.h"

#include "ui/LineColours.h"

#include "lines/ScheduleEdit.h"

#include <QColor>
#include <QFont>

// The list and the hash are kept by reference, so both must outlive the model.
OverviewModel::OverviewModel(const QList<ScheduleEdit *> &lines,
                             const QHash<ScheduleEdit *, Exec::LineOutcome> &outcomes,
                             const Exec *engine, QObject *parent)
    : QAbstractTableModel(parent)
    , ss(lines)
    , m_outcomes(outcomes)
    , exec(engine)
{
}

int OverviewModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(ss.size());
}

int OverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void OverviewModel::linesChanged()
{
    beginResetModel();
    endResetModel();
    // The row numbers may have shifted, so the remembered one is taken anew.
    m_lastRunning = runningRow();
}

void OverviewModel::valuesChanged()
{
    // An empty list has no last row to name in the signal.
    if (!ss.isEmpty())
        emit dataChanged(index(0, 0), index(int(ss.size()) - 1, ColumnCount - 1));
}

void OverviewModel::rowChanged(int row)
{
    if (row >= 0 && row < ss.size())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void OverviewModel::runMoved()
{
    const int running = runningRow();
    // The first call that finds a listed line running refreshes all rows. Later ones touch two:
    // going from row 2 to row 3 sends nine signals for each, one a column.
    if (running >= 0 && !m_wasRunning) {
        valuesChanged();
    } else {
        // A change of many cells repaints the whole view; one cell, its own.
        for (int row : {m_lastRunning, running}) {
            // Either row may be -1, and the last one may lie past the end of a list that has
            // shrunk; the condition then skips it.
            for (int column = 0; row >= 0 && row < ss.size() && column < ColumnCount; column++)
                emit dataChanged(index(row, column), index(row, column));
        }
    }
    // The engine may end its last line after it said it finished.
    if (running >= 0)
        m_lastRunning = running;
    // m_lastRunning stays when nothing runs, but this flag falls, so the next line to run counts
    // as the beginning of a run.
    m_wasRunning = running >= 0;
}

void OverviewModel::setShownLines(int first, int last)
{
    if (first == m_firstShown && last == m_lastShown)
        return;
    // Old and new range together, so that rows scrolled out lose their tint: from 0-4 to 3-7, rows
    // 0 to 7 are refreshed. The limits drop the -1 of no range and rows past the end; an empty
    // list gives 0 to -1 and no signal.
    const int from = qMax(0, qMin(first, m_firstShown));
    const int to = qMin(int(ss.size()) - 1, qMax(last, m_lastShown));
    m_firstShown = first;
    m_lastShown = last;
    if (from <= to)
        emit dataChanged(index(from, No), index(to, No), {Qt::BackgroundRole});
}

int OverviewModel::runningRow() const
{
    if (!exec || !exec->isRunning())
        return -1;
    // Also -1 when the line was taken out of the list while it runs.
    return int(ss.indexOf(qobject_cast<ScheduleEdit *>(exec->currentLine())));
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const
{
    // The list can shrink before linesChanged is called, so an index a view still holds may lie
    // past its end.
    if (!index.isValid() || index.row() >= ss.size())
        return QVariant();
    ScheduleEdit *line = ss.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return display(line, index.row(), index.column());
    case Qt::ToolTipRole:
        return index.column() == DataFile ? QVariant(line->dataFile()) : QVariant();
    case Qt::BackgroundRole:
        return background(line, index.column(), index.row());
    case Qt::FontRole:
        if (index.row() == runningRow()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == No ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case FindRole:
        // The line break keeps a find from matching across two fields: holder AB and sample 12 do
        // not answer to B1.
        return QStringList {line->holder(), line->sampleId(), line->dataFile()}.join(
            QLatin1Char('\n'));
    default:
        return QVariant();
    }
}

QVariant OverviewModel::display(const ScheduleEdit *line, int row, int column) const
{
    switch (column) {
    case No:
        // The running line is marked where the eye starts reading.
        return row == runningRow() ? QStringLiteral("▶ %1").arg(row + 1) : QString::number(row + 1);
    case ExecState:
        return line->isChecked() ? tr("on") : tr("off");
    case Holder:
        return line->holder();
    case Sample:
        return line->sampleId();
    case Target:
        return QStringLiteral("%1 %2").arg(line->elementText(), line->edgeText());
    case DataFile:
        return line->dataFile();
    case ScanType:
        return line->scanTypeText();
    case Blocks:
        return line->blockSetupText();
    case Expected:
        return line->expectedText();
    default:
        return QVariant();
    }
}

QVariant OverviewModel::background(ScheduleEdit *line, int column, int row) const
{
    // The order decides the colour: running hides an earlier outcome, and an outcome hides the
    // tint of the shown lines, in the number column too.
    if (row == runningRow())
        return LineColours::running();
    // A lookup that tells a missing line from one with an outcome; a plain value() would give a
    // default outcome for lines that have not run.
    const auto it = m_outcomes.constFind(line);
    if (it != m_outcomes.constEnd())
        return LineColours::ofOutcome(it.value());
    // The lines the schedule view shows, beside their numbers.
    if (column == No && row >= m_firstShown && row <= m_lastShown)
        return QColor(255, 240, 180);
    return QVariant();
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // For row headers the base class gives the row number, counted from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case No:
        return tr("No.");
    case ExecState:
        return tr("Exec");
    case Holder:
        return tr("Holder");
    case Sample:
        return tr("Sample");
    case Target:
        return tr("Edge");
    case DataFile:
        return tr("Data file");
    case ScanType:
        return tr("Scan");
    case Blocks:
        return tr("Blocks");
    case Expected:
        return tr("Expected");
    default:
        return QVariant();
    }
}
