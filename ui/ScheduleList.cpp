#include "ui/ScheduleList.h"

#include "app/Config.h"
#include "exec/Exec.h"
#include "lines/ScheduleEdit.h"
#include "ui/BlockPreview.h"
#include "widgets/LayoutFrame.h"
#include "widgets/LayoutHold.h"

#include <QGridLayout>
#include <QPointer>

namespace {

// How many lines the cut buffer keeps; 0 keeps none, so that what is cut or
// cleared goes at once.
int cutBufferMaxFromConfig()
{
    const int byDefault = 300;
    bool ok = false;
    const int n = config.value(QStringLiteral("CUT_BUFFER_MAX_LINES"), QString::number(byDefault))
                      .trimmed()
                      .toInt(&ok);
    return ok && n >= 0 ? n : byDefault;
}

} // namespace

ScheduleList::ScheduleList(QObject *parent)
    : QObject(parent)
    , m_cutBufferMax(cutBufferMaxFromConfig())
    , m_cutWindow(std::make_unique<LayoutFrame>())
{
    m_cutWindow->setWindowTitle(tr("Orvidian / Cut Buffer"));
    ScheduleEdit::setPointsViewer([list = QPointer<ScheduleList>(this)](ScheduleEdit *line) {
        if (list)
            list->showPoints(line);
    });
}

BlockPreview *ScheduleList::showPoints(ScheduleEdit *line)
{
    if (!m_points)
        m_points = std::make_unique<BlockPreview>();
    m_points->follow(line);
    m_points->show();
    m_points->raise();
    return m_points.get();
}

ScheduleList::~ScheduleList() = default;

void ScheduleList::append(const QList<ScheduleEdit *> &lines)
{
    for (ScheduleEdit *line : lines) {
        connectLine(line);
        ss.append(line);
    }
    showSs();
}

// The lines of a load join the schedule all at once with its last part:
// until then whoever reads the schedule (the plan once a second among them)
// finds it as it was, not a part that grows with every slice.
void ScheduleList::appendPart(const QList<ScheduleEdit *> &lines, bool last)
{
    const int from = int(m_arriving.size());
    for (ScheduleEdit *line : lines) {
        connectLine(line);
        m_arriving.append(line);
    }
    place(m_layout, m_arriving, true, from, int(ss.size()));
    if (!last)
        return;
    ss.append(m_arriving);
    m_arriving.clear();
    emit changed();
}

ScheduleEdit *ScheduleList::newLine()
{
    auto *line = new ScheduleEdit;
    connectLine(line);
    return line;
}

void ScheduleList::connectLine(ScheduleEdit *line)
{
    // The lambdas know their line: one connection per signal, nothing more
    // per line.
    connect(line, &ScheduleEdit::insertUp, this, [this, line] { insertUp(line); });
    connect(line, &ScheduleEdit::insertDown, this, [this, line] { insertDown(line); });
    connect(line, &ScheduleEdit::copy, this, [this, line] { copy(line); });
    connect(line, &ScheduleEdit::cut, this, [this, line] { cut(line); });
    connect(line, &ScheduleEdit::log, this, &ScheduleList::log);
    connect(line, &ScheduleEdit::edited, this, &ScheduleList::edited);
}

// A new line shares nothing that must differ between lines: its data file
// is made at the start, its comment is the operator's, and its holder is the
// one after the highest the schedule uses.
ScheduleEdit *ScheduleList::freshLine()
{
    ScheduleEdit *line = newLine();
    ScheduleLine value = line->line();
    int highest = 0;
    for (const ScheduleEdit *other : std::as_const(ss))
        highest = qMax(highest, other->holder().trimmed().toInt());
    value.holder = QString::number(highest + 1);
    value.dataFile.clear();
    value.comment.clear();
    line->setLine(value);
    return line;
}

void ScheduleList::newAtTop()
{
    ss.prepend(freshLine());
    showSs();
}

void ScheduleList::newAtBottom()
{
    ss.append(freshLine());
    showSs();
}

void ScheduleList::insertFromCutBuffer(int at)
{
    ss.insert(at, cutBuffer.takeLast());
}

void ScheduleList::insertUp(ScheduleEdit *line)
{
    if (cutBuffer.isEmpty())
        return;
    const int i = ss.indexOf(line);
    if (i >= 0)
        insertFromCutBuffer(i);
    showSs();
}

void ScheduleList::insertDown(ScheduleEdit *line)
{
    if (cutBuffer.isEmpty())
        return;
    const int i = ss.indexOf(line);
    if (i >= 0)
        insertFromCutBuffer(i + 1);
    showSs();
}

void ScheduleList::copy(ScheduleEdit *line)
{
    if (ss.contains(line)) {
        ScheduleEdit *copied = newLine();
        copied->setValues(line->values());
        cutBuffer.append(copied);
        boundCutBuffer();
    }
    showSs();
}

void ScheduleList::cut(ScheduleEdit *line)
{
    const int i = ss.indexOf(line);
    if (i >= 0) {
        cutBuffer.append(ss.takeAt(i));
        boundCutBuffer();
    }
    showSs();
}

void ScheduleList::comeBackAtBottom()
{
    if (!cutBuffer.isEmpty())
        ss.append(cutBuffer.takeLast());
    showSs();
}

void ScheduleList::clear()
{
    while (!ss.isEmpty())
        cutBuffer.append(ss.takeLast());
    boundCutBuffer();
    showSs();
}

void ScheduleList::followEngine(Exec *engine)
{
    exec = engine;
    // Lines the engine held were kept; once it has let them go, the bound
    // holds for them too. A deleted line leaves its layout by itself.
    connect(exec, &Exec::executing, this, &ScheduleList::boundCutBuffer);
    connect(exec, &Exec::finished, this, &ScheduleList::boundCutBuffer);
}

// The line the engine is on (or stopped at): the engine follows the
// schedule as shown, and only that line may be in use out of it.
bool ScheduleList::engineHolds(const ScheduleEdit *line) const
{
    return exec && line == exec->currentLine();
}

void ScheduleList::boundCutBuffer()
{
    const qsizetype excess = cutBuffer.size() - m_cutBufferMax;
    if (excess <= 0)
        return;
    // Of the oldest, those the engine holds stay until it lets them go.
    QList<ScheduleEdit *> kept;
    for (qsizetype i = 0; i < excess; i++) {
        ScheduleEdit *line = cutBuffer.at(i);
        if (engineHolds(line))
            kept << line;
        else
            deleteLine(line, i == cutBuffer.size() - 1);
    }
    cutBuffer = kept + cutBuffer.mid(excess);
}

void ScheduleList::deleteLine(ScheduleEdit *line, bool later)
{
    emit deleting(line);
    if (later) {
        line->hide();
        line->deleteLater();
    } else {
        delete line;
    }
}

namespace {

// Empties a layout without touching the widgets it placed.
void takeAllItems(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

} // namespace

// A line placed in a shown window is shown later, and each line shown lays
// out the window's lines again: placing n lines would lay them out n times.
// The layouts wait until all are placed and shown, and lay out once.
void ScheduleList::place(QGridLayout *layout, const QList<ScheduleEdit *> &lines, bool numbered,
                         int from, int firstRow)
{
    const LayoutHold hold(layout);
    const int count = int(lines.size());
    for (int i = from; i < count; i++) {
        ScheduleEdit *line = lines.at(numbered ? i : count - 1 - i);
        layout->addWidget(line, firstRow + i, 0);
        line->setInCutBuffer(!numbered);
        if (numbered)
            line->setNo(firstRow + i + 1);
        // As the layout would have it: a line the operator's window hid stays so.
        if (!(line->isHidden() && line->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            line->setVisible(true);
    }
}

void ScheduleList::showSs()
{
    // Placing a line into a layout moves it into that layout's window.
    takeAllItems(m_cutWindow->Layout);
    takeAllItems(m_layout);
    place(m_cutWindow->Layout, cutBuffer, false, 0);
    place(m_layout, ss, true, 0);
    place(m_layout, m_arriving, true, 0, int(ss.size()));
    emit changed();
}
