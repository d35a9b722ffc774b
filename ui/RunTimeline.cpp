#include "ui/RunTimeline.h"

#include "ui/LineColours.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int margin = 4;
constexpr int hourBand = 14; // the hour labels under the boxes
constexpr int markerBand = 12; // the manual steps above them
constexpr int boxHeight = 18;
// Hour labels stay this far apart at least.
constexpr double minTickPx = 56;

} // namespace

RunTimeline::RunTimeline(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RunTimeline::sizeHint() const
{
    return QSize(600, minimumSizeHint().height());
}

QSize RunTimeline::minimumSizeHint() const
{
    return QSize(100, 2 * margin + markerBand + boxHeight + hourBand);
}

void RunTimeline::setPlan(const QList<Box> &boxes, const QList<Marker> &markers,
                          const QDateTime &now)
{
    m_boxes = boxes;
    m_markers = markers;
    m_now = now;
    // Times of the local clock are slow to compare with the boxes' times,
    // once a box: the same moment in UTC is not.
    QDateTime first = now.toUTC();
    QDateTime last = first;
    for (const Box &b : std::as_const(m_boxes)) {
        first = qMin(first, b.start);
        last = qMax(last, b.end);
    }
    m_first = first;
    m_spanMs = qMax<qint64>(1, first.msecsTo(last));
    // Local times are slow to subtract: each box's offsets are taken once.
    m_offsets.clear();
    m_offsets.reserve(m_boxes.size());
    for (const Box &b : std::as_const(m_boxes))
        m_offsets.append({first.msecsTo(b.start), first.msecsTo(b.end)});
    update();
}

double RunTimeline::xOf(const QDateTime &t) const
{
    return xOfMs(m_first.msecsTo(t));
}

double RunTimeline::xOfMs(qint64 ms) const
{
    const double w = width() - 2 * margin;
    return margin + w * double(ms) / double(m_spanMs);
}

QRectF RunTimeline::boxRect(int i) const
{
    const double x0 = xOfMs(m_offsets.at(i).first);
    const double x1 = xOfMs(m_offsets.at(i).second);
    return QRectF(x0, margin + markerBand, qMax(1.0, x1 - x0), boxHeight);
}

int RunTimeline::boxAt(const QPointF &pos) const
{
    // The boxes follow each other in time: a binary search finds the one.
    const auto it = std::upper_bound(
        m_offsets.cbegin(), m_offsets.cend(), pos.x(),
        [this](double x, const QPair<qint64, qint64> &b) { return x < xOfMs(b.first); });
    if (it == m_offsets.cbegin())
        return -1;
    const int i = int(it - m_offsets.cbegin()) - 1;
    return boxRect(i).adjusted(0, 0, 1, 0).contains(pos) ? i : -1;
}

// The colours the schedule lines take in a run.
QColor RunTimeline::colorOf(const Box &box)
{
    switch (box.state) {
    case Running:
        return LineColours::running();
    case Ahead:
        return QColor(250, 250, 250);
    case Ended:
        break;
    }
    return LineColours::ofOutcome(box.outcome);
}

QString RunTimeline::boxText(int i) const
{
    const Box &b = m_boxes.at(i);
    const QString format = QStringLiteral("hh:mm:ss");
    return tr("Line %1, sample %2: %3 to %4")
        .arg(b.index + 1)
        .arg(b.sample, b.start.toLocalTime().toString(format),
             b.end.toLocalTime().toString(format));
}

bool RunTimeline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int i = boxAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), boxText(i), this, boxRect(i).toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void RunTimeline::mouseReleaseEvent(QMouseEvent *event)
{
    const int i = event->button() == Qt::LeftButton ? boxAt(event->position()) : -1;
    if (i >= 0)
        emit lineClicked(m_boxes.at(i).index);
    QWidget::mouseReleaseEvent(event);
}

void RunTimeline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF band(margin, margin + markerBand, width() - 2 * margin, boxHeight);
    p.fillRect(band, palette().base());
    // Boxes of less than two pixels are drawn without their border, which
    // would hide them. Such a box whose pixels the next box's fill covers
    // is left out: thousands of short lines cost the strip a box a pixel.
    const qreal dpr = devicePixelRatioF();
    const auto pixel = [dpr](qreal x) { return qRound(x * dpr); };
    for (int i = 0; i < m_boxes.size(); i++) {
        const QRectF r = boxRect(i);
        if (r.width() < 2 && i + 1 < m_boxes.size()) {
            const QRectF next = boxRect(i + 1);
            if (pixel(next.left()) == pixel(r.left()) && pixel(next.right()) >= pixel(r.right()))
                continue;
        }
        p.fillRect(r, colorOf(m_boxes.at(i)));
        if (r.width() >= 2) {
            p.setPen(QColor(96, 96, 96));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    paintHours(p, band);
    p.setPen(QColor(200, 120, 0));
    p.setBrush(QColor(255, 150, 0));
    for (const Marker &m : std::as_const(m_markers)) {
        const double x = xOf(m.at);
        const QPointF tip(x, band.top());
        const QPointF tri[3] = {tip, tip + QPointF(-4, -7), tip + QPointF(4, -7)};
        p.drawPolygon(tri, 3);
        p.drawText(QPointF(x + 5, band.top() - 2),
                   m.at.toLocalTime().toString(QStringLiteral("hh:mm")));
    }
    p.setPen(QPen(QColor(220, 0, 0), 2));
    const double now = xOf(m_now);
    p.drawLine(QPointF(now, band.top() - 3), QPointF(now, band.bottom() + 3));
}

// Ticks of the local clock on whole hours, or on whole minutes for a short
// plan, as far apart as room asks.
void RunTimeline::paintHours(QPainter &p, const QRectF &band) const
{
    const double pxPerMinute = band.width() * 60000.0 / double(m_spanMs);
    int step = 1440;
    for (int minutes : {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440}) {
        if (minutes * pxPerMinute >= minTickPx) {
            step = minutes;
            break;
        }
    }
    const QDateTime first = m_first.toLocalTime();
    const QTime at = first.time();
    QDateTime t = first;
    t.setTime(QTime(at.hour(), 0));
    const QDateTime last = m_first.addMSecs(m_spanMs);
    p.setPen(palette().color(QPalette::WindowText));
    for (; t <= last; t = t.addSecs(60 * qMin(step, 60))) {
        const QTime clock = t.time();
        if (t < first || (clock.hour() * 60 + clock.minute()) % step)
            continue;
        const double x = xOf(t);
        p.drawLine(QPointF(x, band.bottom()), QPointF(x, band.bottom() + 3));
        p.drawText(QPointF(x + 2, band.bottom() + hourBand - 1),
                   clock.toString(QStringLiteral("hh:mm")));
    }
}
