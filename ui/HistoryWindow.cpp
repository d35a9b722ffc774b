#include "ui/HistoryWindow.h"

#include "exec/RunPlanner.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString shownTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

HistoryWindow::HistoryWindow(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setWindowTitle(tr("Run History"));
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    if (!m_table)
        build();
    reload();
    QWidget::showEvent(event);
}

void HistoryWindow::build()
{
    m_lastRunOnly = new QCheckBox(tr("Last run only"), this);
    m_table = new QTableWidget(0, 10, this);
    m_table->setHorizontalHeaderLabels({tr("Start"), tr("End"), tr("Line"), tr("Holder"),
                                        tr("Sample ID"), tr("Data File"), tr("Element"), tr("Edge"),
                                        tr("Outcome"), tr("Duration")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lastRunOnly);
    layout->addWidget(m_table);
    resize(900, 400);
    connect(m_lastRunOnly, &QCheckBox::toggled, this, &HistoryWindow::fill);
}

void HistoryWindow::reload()
{
    if (!m_table)
        return;
    m_records = RunHistory::read(m_path);
    fill();
}

// The file is in the order the lines ended: read backwards, newest first.
void HistoryWindow::fill()
{
    m_table->setRowCount(0);
    const bool lastOnly = m_lastRunOnly->isChecked();
    const QDateTime lastRun = m_records.isEmpty() ? QDateTime() : m_records.last().run;
    for (auto it = m_records.crbegin(); it != m_records.crend(); ++it) {
        if (lastOnly && it->run != lastRun)
            continue;
        addRow(*it);
    }
    m_table->resizeColumnsToContents();
}

void HistoryWindow::addRow(const RunHistory::Record &r)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QStringList cells = {shownTime(r.start),
                               shownTime(r.end),
                               QString::number(r.line),
                               r.holder,
                               r.sampleId,
                               r.dataFile,
                               r.element,
                               r.edge,
                               RunHistory::outcomeText(r.outcome),
                               RunPlanner::durationText(r.seconds)};
    for (int c = 0; c < cells.size(); c++)
        m_table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}
