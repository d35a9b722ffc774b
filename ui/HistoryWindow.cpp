/*
 * Builds the table and its model at the first show event, then pages backwards through the file:
 * each loadOlder() asks for the records before m_olderBefore, moves that offset back and hands
 * what it got to the model. New records from addRecord() go on top and leave the offset alone, as
 * it concerns older ones only.
 */
#include "ui/HistoryWindow.h"

#include "ui/HistoryModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

HistoryWindow::HistoryWindow(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setWindowTitle(tr("Run History"));
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    // m_table doubles as the mark that the widgets exist. build() has to come first, since
    // loadOlder() returns at once without a model, and the column widths are taken from the rows
    // just loaded.
    if (!m_table) {
        build();
        loadOlder();
        m_table->resizeColumnsToContents();
    }
    QWidget::showEvent(event);
}

void HistoryWindow::build()
{
    m_model = new HistoryModel(this);
    m_lastRunOnly = new QCheckBox(tr("Last run only"), this);
    m_loadOlder = new QPushButton(tr("Load Older Records"), this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    // Rows of one height: the view never measures the rows it does not show.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->hide();
    // Columns as wide as the newest rows need: measuring every row read
    // would cost more than reading them.
    m_table->horizontalHeader()->setResizeContentsPrecision(100);
    auto *options = new QHBoxLayout;
    options->addWidget(m_lastRunOnly);
    options->addStretch();
    options->addWidget(m_loadOlder);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(m_table);
    resize(900, 400);
    connect(m_lastRunOnly, &QCheckBox::toggled, m_model, &HistoryModel::setLastRunOnly);
    connect(m_loadOlder, &QPushButton::clicked, this, &HistoryWindow::loadOlder);
}

void HistoryWindow::addRecord(const RunHistory::Record &record)
{
    if (m_model)
        m_model->addNewest(record);
}

void HistoryWindow::loadOlder()
{
    if (!m_model || m_olderBefore == 0)
        return;
    const RunHistory::Tail tail = RunHistory::readTail(m_path, recordsPerRead, m_olderBefore);
    // The next read ends where this one began. At 0 nothing older is left: the button is disabled
    // and further calls return early.
    m_olderBefore = tail.from;
    m_model->addOlder(tail.records);
    m_loadOlder->setEnabled(m_olderBefore > 0);
}
