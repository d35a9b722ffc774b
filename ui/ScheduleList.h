#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class BlockPreview;
class Exec;
class LayoutFrame;
class QGridLayout;
class ScheduleEdit;

// The schedule's lines as the main window shows them, and the cut buffer:
// what Cut, Copy and Clear put aside, in its own window, from where the
// insert buttons and Come Back take the most recent back.
class ScheduleList : public QObject
{
    Q_OBJECT

public:
    explicit ScheduleList(QObject *parent = nullptr);
    ~ScheduleList() override;

    // Where the lines are shown; before any is.
    void setLayout(QGridLayout *layout) { m_layout = layout; }
    // The cut buffer keeps at most CUT_BUFFER_MAX_LINES lines: beyond that
    // the oldest go, except the one the engine holds, kept until it lets it go.
    void followEngine(Exec *exec);

    const QList<ScheduleEdit *> &lines() const { return ss; }
    const QList<ScheduleEdit *> &cutLines() const { return cutBuffer; }
    LayoutFrame *cutWindow() const { return m_cutWindow.get(); }
    // The window of a line's points, built when first asked for; it follows
    // the line it was last asked for.
    BlockPreview *showPoints(ScheduleEdit *line);
    BlockPreview *pointsWindow() const { return m_points.get(); }
    // Lines read from a file, taken at the bottom.
    void append(const QList<ScheduleEdit *> &lines);
    // Part of a load, shown at the bottom at once; the lines join lines()
    // with the last part, and the list says it changed then only.
    void appendPart(const QList<ScheduleEdit *> &lines, bool last);

signals:
    // After every operation, once the lines are shown as they now stand.
    void changed();
    // A field of a line changed (the lines themselves did not).
    void edited();
    // A line is about to be deleted: its address may come back as another's.
    void deleting(ScheduleEdit *line);
    void log(const QString &msg, const QColor &c);

public slots:
    void newAtTop();
    void newAtBottom();
    void comeBackAtBottom();
    void clear();
    void showSs();

private:
    ScheduleEdit *newLine();
    ScheduleEdit *freshLine();
    void connectLine(ScheduleEdit *line);
    // What a line's own buttons ask; a line outside the schedule list
    // (in the cut buffer) inserts, copies and cuts nothing.
    void insertUp(ScheduleEdit *line);
    void insertDown(ScheduleEdit *line);
    void copy(ScheduleEdit *line);
    void cut(ScheduleEdit *line);
    void insertFromCutBuffer(int at);
    bool engineHolds(const ScheduleEdit *line) const;
    void boundCutBuffer();
    // At once, so that a load that follows reuses the memory; later when it
    // may be the line whose own cut button is being handled (the most recent
    // line, with a bound of 0).
    void deleteLine(ScheduleEdit *line, bool later);
    // Places lines from index from on in rows of layout from firstRow on:
    // the schedule's in order and numbered, the cut buffer's most recent first.
    static void place(QGridLayout *layout, const QList<ScheduleEdit *> &lines, bool numbered,
                      int from, int firstRow = 0);

    QList<ScheduleEdit *> ss;
    QList<ScheduleEdit *> m_arriving; // of a load not yet ended
    QList<ScheduleEdit *> cutBuffer;
    int m_cutBufferMax = 0;
    std::unique_ptr<LayoutFrame> m_cutWindow;
    std::unique_ptr<BlockPreview> m_points;
    QGridLayout *m_layout = nullptr;
    Exec *exec = nullptr;
};
