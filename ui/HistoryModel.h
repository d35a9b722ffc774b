#pragma once

#include "exec/RunHistory.h"

#include <QAbstractTableModel>
#include <QList>

// The records the History window lists, newest first: the last ones of the
// file, older ones added below when asked for and new ones on top as they are
// written. With "last run only" it holds back all but the newest run's
// records, which are the newest rows: a run's records are written together.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit HistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Records in file order, older than every record held.
    void addOlder(const QList<RunHistory::Record> &records);
    void addNewest(const RunHistory::Record &record);
    void setLastRunOnly(bool on);

private:
    // How many of the newest records, from the newest back, share its run.
    static int newestRunCount(const QList<RunHistory::Record> &records, const QDateTime &run,
                              int from);

    QList<RunHistory::Record> m_records; // in file order: the newest row is the last
    int m_lastRunCount = 0;
    bool m_lastRunOnly = false;
};
