#pragma once

#include "exec/RunHistory.h"

#include <QString>
#include <QWidget>

class HistoryModel;
class QCheckBox;
class QPushButton;
class QTableView;

// Lists the run history file, newest line first, all runs or the last one.
// The file may hold years of records: the window reads only its last ones
// when first shown, older ones when asked, and from then on adds each record
// as it is written instead of reading the file again. Its widgets are built
// when it is first shown; until then it holds nothing and reads nothing.
class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    // Records read from the file at a time.
    static constexpr int recordsPerRead = 10000;

    explicit HistoryWindow(const QString &path, QWidget *parent = nullptr);

    // nullptr until the window has been shown.
    QTableView *table() const { return m_table; }
    QCheckBox *lastRunOnly() const { return m_lastRunOnly; }
    QPushButton *loadOlderButton() const { return m_loadOlder; }

public slots:
    // A record just written to the file; nothing to do while the window was
    // never shown, as its first showing reads it with the others.
    void addRecord(const RunHistory::Record &record);
    // The records before the oldest one listed.
    void loadOlder();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();

    QString m_path;
    HistoryModel *m_model = nullptr;
    // The file's records before this offset are not listed (-1: none is, 0:
    // every one is).
    qint64 m_olderBefore = -1;
    QTableView *m_table = nullptr;
    QCheckBox *m_lastRunOnly = nullptr;
    QPushButton *m_loadOlder = nullptr;
};
