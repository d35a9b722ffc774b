#include "ui/ScheduleOverview.h"

#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/OverviewModel.h"
#include "ui/PlainHeader.h"
#include "ui/ScheduleList.h"
#include "widgets/ClearButton.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

ScheduleOverview::ScheduleOverview(Body *body)
    : QWidget(body)
    , m_body(body)
    , m_model(new OverviewModel(body->schedule(), body->outcomes(), body->engine(), this))
{
    setObjectName(QStringLiteral("ScheduleOverview"));
    setupView();
    placeInBody();
    followSchedule();
}

ScheduleOverview::~ScheduleOverview() = default;

void ScheduleOverview::setupView()
{
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("OverviewFind"));
    m_find->setPlaceholderText(tr("Find a sample, holder or data file"));
    ClearButton::withFirstText(m_find);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterRole(OverviewModel::FindRole);
    m_proxy->setFilterKeyColumn(OverviewModel::No);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(m_find, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);

    m_view = new QTableView(this);
    m_view->setHorizontalHeader(new PlainHeader(Qt::Horizontal, m_view));
    m_view->setObjectName(QStringLiteral("OverviewTable"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->verticalHeader()->hide();
    const QFontMetrics fm = m_view->fontMetrics();
    m_view->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    // Widths from the texts a column holds, never from measuring every row.
    const QList<QPair<int, QString>> widths {
        {OverviewModel::No, QStringLiteral("▶ 0000")},
        {OverviewModel::ExecState, QStringLiteral("Exec")},
        {OverviewModel::Holder, QStringLiteral("Holder")},
        {OverviewModel::Sample, QStringLiteral("S0000-XXXX")},
        {OverviewModel::Target, QStringLiteral("Mm L3")},
        {OverviewModel::DataFile, QStringLiteral("000000-000000-00000-Mm-L3")},
        {OverviewModel::ScanType, QStringLiteral("Quick")},
        {OverviewModel::Blocks, QStringLiteral("Standard XAFS")},
        {OverviewModel::Expected, QStringLiteral("00:00:00")},
    };
    QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics headerFm = header->fontMetrics();
    for (const auto &w : widths) {
        const QString title = m_model->headerData(w.first, Qt::Horizontal).toString();
        header->resizeSection(
            w.first,
            qMax(fm.horizontalAdvance(w.second), headerFm.horizontalAdvance(title) + 12) + 16);
    }
    m_view->horizontalHeader()->setStretchLastSection(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_find);
    column->addWidget(m_view);

    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex &at) { showLine(rowOfSource(at)); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &at) { editLine(rowOfSource(at)); });
    auto *goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), m_body);
    connect(goTo, &QShortcut::activated, this, &ScheduleOverview::askLineNumber);
}

// Beside the schedule's lines, in the place they had.
void ScheduleOverview::placeInBody()
{
    auto *grid = qobject_cast<QGridLayout *>(m_body->layout());
    QScrollArea *lines = m_body->MainScroll;
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    if (grid)
        grid->getItemPosition(grid->indexOf(lines), &row, &col, &rowSpan, &colSpan);
    m_splitter = new QSplitter(Qt::Horizontal, m_body);
    m_splitter->setObjectName(QStringLiteral("OverviewSplitter"));
    m_splitter->setChildrenCollapsible(true);
    m_splitter->addWidget(this);
    m_splitter->addWidget(lines);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    if (grid) {
        grid->addWidget(m_splitter, row, col, rowSpan, colSpan);
        // The rows around keep their own height; the schedule takes the rest.
        grid->setRowStretch(row, 1);
    }
    // The overview shows its rows up to the whole data file name.
    const QHeaderView *header = m_view->horizontalHeader();
    const int upToFile = header->sectionPosition(OverviewModel::DataFile)
        + header->sectionSize(OverviewModel::DataFile)
        + m_view->verticalScrollBar()->sizeHint().width() + 2 * m_view->frameWidth();
    m_splitter->setSizes({upToFile, 900});
}

void ScheduleOverview::followSchedule()
{
    connect(m_body->scheduleList(), &ScheduleList::changed, this, [this] {
        m_model->linesChanged();
        m_marked = nullptr;
        if (m_mark)
            m_mark->hide();
        keepRunningInView();
    });
    Exec *exec = m_body->engine();
    connect(exec, &Exec::executing, this, [this] {
        m_model->runMoved();
        keepRunningInView();
    });
    connect(exec, &Exec::lineEnded, m_model, &OverviewModel::runMoved);
    connect(exec, &Exec::finished, m_model, &OverviewModel::runMoved);
    // Fields edited in the lines and the plan's times, as they are now.
    m_refresh = new QTimer(this);
    m_refresh->setInterval(1000);
    connect(m_refresh, &QTimer::timeout, this, &ScheduleOverview::refreshRowsInView);
    m_refresh->start();
    QScrollBar *down = m_body->MainScroll->verticalScrollBar();
    connect(down, &QScrollBar::valueChanged, this, &ScheduleOverview::noteShownLines);
    connect(down, &QScrollBar::rangeChanged, this, &ScheduleOverview::noteShownLines);
}

// Only the rows in view are read again: a long schedule costs no more each
// second than a short one. The rows out of view are read when they come in.
void ScheduleOverview::refreshRowsInView()
{
    if (!isVisible())
        return;
    const int first = m_view->rowAt(0);
    if (first >= 0) {
        int last = m_view->rowAt(m_view->viewport()->height() - 1);
        if (last < 0)
            last = m_proxy->rowCount() - 1;
        for (int row = first; row <= last; row++)
            m_model->rowChanged(rowOfSource(m_proxy->index(row, 0)));
    }
    if (m_runningPending)
        keepRunningInView();
}

int ScheduleOverview::rowOfSource(const QModelIndex &proxyIndex) const
{
    return m_proxy->mapToSource(proxyIndex).row();
}

// The line whose place reaches below y in the schedule's own coordinates;
// the lines stand one under another.
int ScheduleOverview::lineAt(int y) const
{
    const QList<ScheduleEdit *> &ss = m_body->schedule();
    int lo = 0, hi = int(ss.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (ss.at(mid)->geometry().bottom() < y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void ScheduleOverview::noteShownLines()
{
    if (m_body->schedule().isEmpty()) {
        m_model->setShownLines(-1, -1);
        return;
    }
    const int top = m_body->MainScroll->verticalScrollBar()->value();
    const int first = lineAt(top);
    const int last = lineAt(top + m_body->MainScroll->viewport()->height() - 1);
    m_model->setShownLines(first, last);
    if (m_model->runningRow() < 0) {
        const QModelIndex at = m_proxy->mapFromSource(m_model->index(first, OverviewModel::No));
        if (at.isValid())
            m_view->scrollTo(at, QAbstractItemView::EnsureVisible);
    }
}

// A line that begins before the view is laid out (a run started with the
// window) is taken into view once it is.
void ScheduleOverview::keepRunningInView()
{
    const int running = m_model->runningRow();
    const bool wasPending = m_runningPending;
    m_runningPending = false;
    if (running < 0)
        return;
    if (!m_view->isVisible() || m_view->viewport()->height() < m_view->rowHeight(0)) {
        m_runningPending = true;
        return;
    }
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(running, OverviewModel::No));
    if (at.isValid())
        m_view->scrollTo(at, QAbstractItemView::EnsureVisible);
    // The schedule was taken to the line before its lines had their places.
    if (wasPending)
        scrollScheduleTo(m_body->schedule().at(running));
}

// Up or down only, the lines laid out first: a line placed since the last
// layout has no place of its own yet.
void ScheduleOverview::scrollScheduleTo(ScheduleEdit *line)
{
    if (QLayout *placed = m_body->MainPlace->layout())
        placed->activate();
    QScrollBar *across = m_body->MainScroll->horizontalScrollBar();
    const int x = across->value();
    m_body->MainScroll->ensureWidgetVisible(line, 0, 50);
    across->setValue(x);
}

ScheduleEdit *ScheduleOverview::markedLine() const
{
    return m_marked.data();
}

// Up or down to the line only: the view keeps how far it is scrolled
// sideways. A frame over the line marks it until the schedule changes.
void ScheduleOverview::showLine(int idx)
{
    ScheduleEdit *line = m_body->schedule().value(idx);
    if (!line)
        return;
    scrollScheduleTo(line);
    if (!m_mark) {
        m_mark = new QFrame(m_body->MainPlace);
        m_mark->setObjectName(QStringLiteral("OverviewMark"));
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->setStyleSheet(
            QStringLiteral("#OverviewMark { border: 3px solid rgb(0, 120, 215); }"));
    }
    m_mark->setGeometry(line->geometry());
    m_mark->raise();
    m_mark->show();
    m_marked = line;
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(idx, OverviewModel::No));
    if (at.isValid())
        m_view->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ScheduleOverview::editLine(int idx)
{
    showLine(idx);
    ScheduleEdit *line = m_body->schedule().value(idx);
    if (!line)
        return;
    // The first field the operator can type into, once the click is handled:
    // the view takes the focus with it.
    QPointer<QLineEdit> first;
    for (QLineEdit *field : line->findChildren<QLineEdit *>()) {
        if (field->isVisibleTo(line) && field->isEnabled() && !field->isReadOnly()) {
            first = field;
            break;
        }
    }
    if (first) {
        QTimer::singleShot(0, first, [first] {
            first->setFocus(Qt::OtherFocusReason);
            first->selectAll();
        });
    }
}

void ScheduleOverview::goToLine(int no)
{
    m_find->clear(); // the line may be one the find hides
    showLine(no - 1);
}

void ScheduleOverview::askLineNumber()
{
    const int count = int(m_body->schedule().size());
    if (count == 0)
        return;
    if (!m_askNo) {
        m_askNo = new QInputDialog(this);
        m_askNo->setObjectName(QStringLiteral("GoToLine"));
        m_askNo->setWindowTitle(tr("Go to Line"));
        m_askNo->setLabelText(tr("Line number:"));
        m_askNo->setInputMode(QInputDialog::IntInput);
        connect(m_askNo, &QInputDialog::intValueSelected, this, &ScheduleOverview::goToLine);
    }
    m_askNo->setIntRange(1, count);
    m_askNo->setIntValue(m_marked ? int(m_body->schedule().indexOf(m_marked)) + 1 : 1);
    m_askNo->open();
}
