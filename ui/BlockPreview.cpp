/*
 * Draws one schedule line as two charts with the point index upwards, against energy and against
 * wave number above the edge. follow() sets the line and refresh() does the work: it compares the
 * line's texts with those last shown, gets the line to draw from shownLine() and passes it to
 * showPoints(), or clears the charts and gives the reason through showMessage(). While the window
 * is shown, an application-wide event filter restarts m_pause at input inside the line, and the
 * timeout calls refresh() again. m_line is a guarded pointer, so refresh() sees null once the line
 * is destroyed.
 */
#include "ui/BlockPreview.h"

#include "exec/LineDuration.h"
#include "exec/RunPlanner.h"
#include "lines/ScheduleEdit.h"
#include "schedule/ScheduleLine.h"
#include "xray/Units.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <limits>

namespace {

// Markers are drawn while they still tell points apart.
constexpr int markedPoints = 400;

struct Edge
{
    QString name;
    double eV = 0;
};

// The element's lowest edge above the energy, from the X-ray table; no name
// when there is none.
Edge nextEdgeAbove(const aAtom &atom, double eV)
{
    Edge next;
    next.eV = std::numeric_limits<double>::max();
    for (const aEdge &edge : atom.edges) {
        // Table energies are scaled by 1000 to compare with eV. The 0.5 eV margin keeps an edge at
        // the given energy from being its own next edge: from 7112, an entry at 7112.3 is passed
        // over and one at 7113 counts.
        const double e = edge.energy * 1000;
        if (edge.energy > 0 && e > eV + 0.5 && e < next.eV)
            next = Edge {edge.name, e};
    }
    // Without a match eV is still the largest double, so callers must test the name before using
    // it.
    return next;
}

// The view takes ownership of the chart, which therefore needs no parent of its own.
QChartView *newView(QWidget *parent)
{
    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 160);
    return view;
}

// Call it after the last series is added: only series already in the chart are attached to the new
// axes.
void setAxes(QChart *chart, const QString &xTitle, double xLow, double xHigh, int points)
{
    auto *x = new QValueAxis;
    x->setTitleText(xTitle);
    x->setRange(xLow, xHigh);
    x->applyNiceNumbers();
    auto *y = new QValueAxis;
    y->setTitleText(BlockPreview::tr("point index"));
    // 50 points give 0 to 49; one point gives 0 to 1, as the range must not be empty.
    y->setRange(0, qMax(1, points - 1));
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

void clearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        // removeAxis() hands the axis back to the caller, unlike removeAllSeries(), which deletes
        // the series itself. Without the delete, axes would pile up with each redraw.
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace

BlockPreview::BlockPreview(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    auto *layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();
    layout->addWidget(m_message);
    m_energyView = newView(this);
    m_waveView = newView(this);
    m_plots = new QBoxLayout(QBoxLayout::TopToBottom);
    m_plots->addWidget(m_energyView);
    m_plots->addWidget(m_waveView);
    layout->addLayout(m_plots);
    resize(760, 640);
    // Starting a running timer begins its interval again, so a burst of keys leads to one refresh,
    // after the last of them.
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &BlockPreview::refresh);
}

QChart *BlockPreview::energyChart() const
{
    return m_energyView->chart();
}

QChart *BlockPreview::waveChart() const
{
    return m_waveView->chart();
}

QString BlockPreview::title() const
{
    return energyChart()->title();
}

QString BlockPreview::message() const
{
    // isHidden() tells whether the label itself was hidden, so the message can be read even while
    // the window is not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

void BlockPreview::follow(ScheduleEdit *line)
{
    m_line = line;
    // Forgets the former line's texts; otherwise a new line with equal texts would count as
    // already shown.
    m_shownItems.clear();
    refresh();
}

// Keys and clicks inside the followed line may change its points; they are
// read once the operator pauses.
bool BlockPreview::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusOut:
    case QEvent::Wheel:
        // The filter sits on the application and also sees objects that are not widgets, hence the
        // type test before the cast.
        if (m_line && watched->isWidgetType()
            && m_line->isAncestorOf(static_cast<QWidget *>(watched)))
            m_pause.start();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// A wide window shows the plots side by side.
void BlockPreview::resizeEvent(QResizeEvent *event)
{
    // 1300 by 640 goes side by side (1300 > 1280), the initial 760 by 640 stacks.
    m_plots->setDirection(width() > 2 * height() ? QBoxLayout::LeftToRight
                                                 : QBoxLayout::TopToBottom);
    QWidget::resizeEvent(event);
}

// The whole program's events are looked at only while the window shows.
void BlockPreview::showEvent(QShowEvent *event)
{
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void BlockPreview::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    m_pause.stop();
    QWidget::hideEvent(event);
}

// The line as the engine would take it: a block file is read as the engine
// reads it when the line begins, and a text being typed counts as if its
// field were left. Both go through a copy of the line built from its text
// form, so that the line itself is not touched behind the operator's back.
bool BlockPreview::shownLine(ScheduleLine *shown, QString *why) const
{
    *shown = m_line->line();
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // isModified() becomes true by typing and false by setText(), so a field that merely has the
    // focus needs no copy.
    const bool typing = edit && m_line->isAncestorOf(edit) && edit->isModified();
    const bool fromFile = shown->blockSetup == 1;
    if (!typing && !fromFile)
        return true;
    const QStringList items = m_line->values();
    const double spacing = units.d; // a copy's crystal is not the program's last choice
    ScheduleEdit copy(ScheduleLine::fromItems(items, *shown), int(items.size()));
    bool ok = true;
    if (fromFile) {
        ok = copy.readBlockFile(shown->blockFile, why);
        if (!ok)
            *why = tr("block file [%1]: %2").arg(shown->blockFile, *why);
    }
    // Reached also when the block file could not be read. A return added between the copy and this
    // line would leave the global spacing changed.
    units.setD(spacing);
    *shown = copy.line();
    return ok;
}

void BlockPreview::refresh()
{
    if (!m_line) {
        showMessage(tr("The line is no longer in the schedule."));
        return;
    }
    const QStringList items = m_line->values();
    // Many clicks and keys change no text, and then the charts stay as they are. Empty texts mean
    // nothing was shown yet for this line.
    if (!m_shownItems.isEmpty() && items == m_shownItems)
        return;
    // Kept before the points are computed, so a line that fails is not tried again until its texts
    // change.
    m_shownItems = items;
    ScheduleLine line;
    QString why;
    if (!shownLine(&line, &why)) {
        showMessage(tr("The points of this line cannot be computed: %1").arg(why));
        return;
    }
    showPoints(line);
}

void BlockPreview::showMessage(const QString &text)
{
    // blocks() must not go on returning points while message() says there are none.
    m_blocks.clear();
    m_message->setText(text);
    m_message->show();
    for (QChartView *view : {m_energyView, m_waveView}) {
        clearChart(view->chart());
        view->chart()->setTitle(QString());
    }
}

void BlockPreview::showPoints(const ScheduleLine &line)
{
    setWindowTitle(tr("Orvidian / Points of line %1 (%2)").arg(m_line->No->text(), line.sampleId));
    QString why;
    QList<BlockPoints::Block> blocks;
    if (!BlockPoints::withPoints(line, &blocks, &why)) {
        // The line's own errors, if it has some, are shown in place of the reason from
        // withPoints().
        const QStringList errs = m_line->errs;
        showMessage(tr("The points of this line cannot be computed: %1")
                        .arg(errs.isEmpty() ? why : errs.join(QStringLiteral(" "))));
        return;
    }
    m_blocks = blocks;
    m_message->hide();
    const double e0 = line.edgeEnergy();
    const Edge next = nextEdgeAbove(line.atom(), e0);
    const int total = BlockPoints::pointCount(blocks);
    QChart *energy = energyChart();
    QChart *wave = waveChart();
    clearChart(energy);
    clearChart(wave);
    double eLow = std::numeric_limits<double>::max();
    double eHigh = std::numeric_limits<double>::lowest();
    double kHigh = 0;
    // Counts on across the blocks: with 10 and 20 points they take 0 to 9 and 10 to 29.
    int index = 0;
    for (int i = 0; i < blocks.size(); i++) {
        const BlockPoints::Block &b = blocks.at(i);
        const QString name = tr("block %1: %2 s").arg(i + 1).arg(b.timeText);
        auto *eSeries = new QLineSeries;
        auto *kSeries = new QLineSeries;
        eSeries->setName(name);
        kSeries->setName(name);
        QList<QPointF> ePoints;
        QList<QPointF> kPoints;
        ePoints.reserve(b.energies.size());
        for (double e : b.energies) {
            ePoints.append(QPointF(e, index));
            // Points at or below the edge have no wave number and are left out, but the index
            // still advances, so a point has the same height in both plots.
            if (e > e0)
                kPoints.append(QPointF(BlockPoints::waveNumber(e, e0), index));
            eLow = qMin(eLow, e);
            eHigh = qMax(eHigh, e);
            index++;
        }
        for (const QPointF &p : std::as_const(kPoints))
            kHigh = qMax(kHigh, p.x());
        eSeries->replace(ePoints);
        kSeries->replace(kPoints);
        // Decided by the total, so all blocks are marked or none: 400 points are, 401 are not.
        const bool marked = total <= markedPoints;
        eSeries->setPointsVisible(marked);
        kSeries->setPointsVisible(marked);
        // The chart's theme gives the series its colour as it is added, so the colour can be
        // copied only after this.
        energy->addSeries(eSeries);
        wave->addSeries(kSeries);
        // The same block in the same colour in both plots.
        kSeries->setColor(eSeries->color());
    }
    const QString edgeName = line.atom().name + QLatin1Char(' ') + line.edgeName();
    addEdge(energy, tr("%1 edge %2 eV").arg(edgeName, QString::number(e0, 'f', 1)), edgeName, e0,
            total, Qt::black);
    // Widens the range to take in the edge: points from 7200 to 7900 with the edge at 7112 start
    // the axis from 7112.
    eLow = qMin(eLow, e0);
    eHigh = qMax(eHigh, e0);
    if (!next.name.isEmpty()) {
        const QString nextName = line.atom().name + QLatin1Char(' ') + next.name;
        const QString label
            = tr("next edge %1 %2 eV").arg(nextName, QString::number(next.eV, 'f', 1));
        addEdge(energy, label, nextName, next.eV, total, Qt::darkGray);
        // The next edge lies above e0, so its wave number is real: 400 eV higher gives sqrt(0.2625
        // * 400), about 10.2.
        addEdge(wave, label, nextName, BlockPoints::waveNumber(next.eV, e0), total, Qt::darkGray);
        eHigh = qMax(eHigh, next.eV);
        kHigh = qMax(kHigh, BlockPoints::waveNumber(next.eV, e0));
    }
    const QString title
        = tr("%1 points, measurement about %2")
              .arg(total)
              .arg(RunPlanner::durationText(LineDuration::measurementSeconds(line)));
    energy->setTitle(title);
    wave->setTitle(tr("above the edge, k = sqrt(0.2625 (E - E0))"));
    setAxes(energy, tr("energy (eV)"), eLow, eHigh, total);
    // With no point and no next edge above e0, kHigh is 0, and the axis runs to 1 instead of being
    // empty.
    setAxes(wave, tr("k (1/\u00c5)"), 0, qMax(kHigh, 1.0), total);
}

void BlockPreview::addEdge(QChart *chart, const QString &name, const QString &label, double x,
                           int points, const QColor &color)
{
    auto *edge = new QLineSeries;
    edge->setName(name);
    edge->append(x, 0);
    // The same upper end as the index axis in setAxes(), so the line spans the plot's height.
    edge->append(x, qMax(1, points - 1));
    QPen pen(Qt::DashLine);
    pen.setWidth(2);
    pen.setColor(color);
    edge->setPen(pen);
    // Named at its top as well as in the legend.
    edge->setPointLabelsFormat(label);
    edge->setPointLabelsVisible(true);
    edge->setPointLabelsColor(color);
    edge->setPointLabelsClipping(false);
    // Point 0 is the lower end; hiding its label leaves only the one at the top.
    edge->setPointConfiguration(0, QXYSeries::PointConfiguration::LabelVisibility, false);
    chart->addSeries(edge);
}
