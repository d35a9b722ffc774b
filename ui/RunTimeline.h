#pragma once

#include "exec/Exec.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

// The run at a glance, under the planning row: a box a checked line, as wide
// as the line is expected to take, coloured as its line is (its outcome, the
// running colour, plain for a line to come), the manual steps ahead as
// markers with their time, the current time as a line and the hours of the
// local clock. One painted widget whatever the number of lines; hovering a
// box names its line, clicking it asks for the line.
class RunTimeline : public QWidget
{
    Q_OBJECT

public:
    enum State { Ahead = 0, Running = 1, Ended = 2 };

    struct Box
    {
        int index = -1; // in the schedule list
        QString sample;
        QDateTime start;
        QDateTime end;
        State state = Ahead;
        Exec::LineOutcome outcome = Exec::Measured; // of an ended line
    };

    struct Marker
    {
        int index = -1;
        QString text;
        QDateTime at;
    };

    explicit RunTimeline(QWidget *parent = nullptr);

    void setPlan(const QList<Box> &boxes, const QList<Marker> &markers, const QDateTime &now);
    const QList<Box> &boxes() const { return m_boxes; }
    const QList<Marker> &markers() const { return m_markers; }
    // Where box i is drawn; the box under a point, -1 for none.
    QRectF boxRect(int i) const;
    int boxAt(const QPointF &pos) const;
    static QColor colorOf(const Box &box);
    // What hovering box i says.
    QString boxText(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The list index of the line whose box was clicked.
    void lineClicked(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double xOf(const QDateTime &t) const;
    double xOfMs(qint64 ms) const; // from the left edge's time
    void paintHours(QPainter &p, const QRectF &band) const;

    QList<Box> m_boxes;
    QList<Marker> m_markers;
    QList<QPair<qint64, qint64>> m_offsets; // ms of each box's start and end from m_first
    QDateTime m_now;
    QDateTime m_first; // the left edge
    qint64 m_spanMs = 1;
};
