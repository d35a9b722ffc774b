/*
 * Serves the run history to a table view from one list kept in file order, turning the row number
 * round when a cell is read, so that new records are appended and older ones put in front. The
 * last-run filter copies nothing: it only lowers the row count to m_lastRunCount. Both add methods
 * keep that count current even while the filter is off, so setLastRunOnly() can switch without a
 * scan.
 */
#include "ui/HistoryModel.h"

#include "exec/RunPlanner.h"

namespace {

// The values are the column numbers in data() and headerData(), so both follow a change of order
// here. Count has to stay last, as columnCount() returns it.
enum Column {
    Start,
    End,
    Line,
    Holder,
    Sample,
    DataFile,
    Element,
    Edge,
    Outcome,
    Reason,
    Duration,
    Count
};

QString shownTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_lastRunOnly ? m_lastRunCount : int(m_records.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count;
}

// Texts are made for the cells shown, not for every record held.
QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    // Row 0 is the last record: with 5 held, row 0 reads index 4 and row 4 reads index 0. The
    // newest run's rows come first, so the filter needs no mapping of its own.
    const RunHistory::Record &r = m_records.at(m_records.size() - 1 - index.row());
    switch (index.column()) {
    case Start:
        return shownTime(r.start);
    case End:
        return shownTime(r.end);
    case Line:
        return QString::number(r.line);
    case Holder:
        return r.holder;
    case Sample:
        return r.sampleId;
    case DataFile:
        return r.dataFile;
    case Element:
        return r.element;
    case Edge:
        return r.edge;
    case Outcome:
        return RunHistory::outcomeText(r.outcome);
    case Reason:
        return r.reason;
    case Duration:
        return RunPlanner::durationText(r.seconds);
    }
    return QVariant();
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case Start:
        return tr("Start");
    case End:
        return tr("End");
    case Line:
        return tr("Line");
    case Holder:
        return tr("Holder");
    case Sample:
        return tr("Sample ID");
    case DataFile:
        return tr("Data File");
    case Element:
        return tr("Element");
    case Edge:
        return tr("Edge");
    case Outcome:
        return tr("Outcome");
    case Reason:
        return tr("Reason");
    case Duration:
        return tr("Duration");
    }
    return QVariant();
}

int HistoryModel::newestRunCount(const QList<RunHistory::Record> &records, const QDateTime &run,
                                 int from)
{
    int n = 0;
    for (int i = from; i >= 0 && records.at(i).run == run; i--)
        n++;
    return n;
}

void HistoryModel::addOlder(const QList<RunHistory::Record> &records)
{
    if (records.isEmpty())
        return;
    // Older records of the newest run continue it only below a run held whole.
    int lastRunCount = m_lastRunCount;
    // With 3 records held, all of one run, and 2 more of it ending the older batch, the count
    // becomes 5. Once a record of another run is held, the count is final and stays.
    if (m_records.isEmpty())
        lastRunCount = newestRunCount(records, records.last().run, int(records.size()) - 1);
    else if (m_lastRunCount == m_records.size())
        lastRunCount += newestRunCount(records, m_records.last().run, int(records.size()) - 1);
    // With the filter on, rows appear only if the newest run grew; otherwise after equals before,
    // and an empty range must not be announced to the view.
    const int before = rowCount();
    const int after = m_lastRunOnly ? lastRunCount : int(m_records.size() + records.size());
    if (after > before)
        beginInsertRows(QModelIndex(), before, after - 1);
    m_records = records + m_records;
    m_lastRunCount = lastRunCount;
    if (after > before)
        endInsertRows();
}

void HistoryModel::addNewest(const RunHistory::Record &record)
{
    const bool sameRun = !m_records.isEmpty() && m_records.last().run == record.run;
    // Another run takes the place of the one shown alone.
    if (m_lastRunOnly && !sameRun) {
        beginResetModel();
        m_records << record;
        m_lastRunCount = 1;
        endResetModel();
        return;
    }
    // The record goes to the end of the list but shows as row 0, so the insertion is announced at
    // the top.
    beginInsertRows(QModelIndex(), 0, 0);
    m_records << record;
    m_lastRunCount = sameRun ? m_lastRunCount + 1 : 1;
    endInsertRows();
}

void HistoryModel::setLastRunOnly(bool on)
{
    // A reset makes the view drop its selection, so an unchanged setting does nothing.
    if (on == m_lastRunOnly)
        return;
    beginResetModel();
    m_lastRunOnly = on;
    endResetModel();
}
