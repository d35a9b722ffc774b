#pragma once

#include "schedule/BlockPoints.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QChart;
class QBoxLayout;
class QChartView;
class QLabel;
class ScheduleEdit;
class ScheduleLine;

// Where the points of one schedule line fall: energy and, above the edge,
// wave number k against the point index, a colour a block, the edge and the
// element's next edge above it marked. It reads the blocks as the engine
// sends them (BlockPoints) and follows the line it was opened for as the
// operator edits it, once a short pause in the typing is over.
class BlockPreview : public QWidget
{
    Q_OBJECT

public:
    explicit BlockPreview(QWidget *parent = nullptr);

    // Shows the line's points from now on; the line may go at any time.
    void follow(ScheduleEdit *line);
    ScheduleEdit *line() const { return m_line; }

    // What is shown, for those who read it without looking.
    QString title() const;
    // Empty while the points are shown, else why they cannot be.
    QString message() const;
    const QList<BlockPoints::Block> &blocks() const { return m_blocks; }
    QChart *energyChart() const;
    QChart *waveChart() const;
    // The pause after the last key before the points are read again.
    static constexpr int pauseMs = 400;

public slots:
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool shownLine(ScheduleLine *shown, QString *why) const;
    void showPoints(const ScheduleLine &line);
    void showMessage(const QString &text);
    void addEdge(QChart *chart, const QString &name, const QString &label, double x, int points,
                 const QColor &color);

    QPointer<ScheduleEdit> m_line;
    QLabel *m_message = nullptr;
    QBoxLayout *m_plots = nullptr;
    QChartView *m_energyView = nullptr;
    QChartView *m_waveView = nullptr;
    QList<BlockPoints::Block> m_blocks;
    QStringList m_shownItems;
    QTimer m_pause;
};
