#pragma once

#include "exec/RunHistory.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QTableWidget;

// Lists the run history file, newest line first, all runs or the last one.
// Its widgets are built when it is first shown; until then it holds nothing
// and reads nothing.
class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryWindow(const QString &path, QWidget *parent = nullptr);

    // nullptr until the window has been shown.
    QTableWidget *table() const { return m_table; }
    QCheckBox *lastRunOnly() const { return m_lastRunOnly; }

public slots:
    // Reads the file again; nothing to do while the window was never shown.
    void reload();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fill();
    void addRow(const RunHistory::Record &r);

    QString m_path;
    QList<RunHistory::Record> m_records;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_lastRunOnly = nullptr;
};
