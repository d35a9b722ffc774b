#include "ui/WindowPlacement.h"

#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/HistoryWindow.h"
#include "ui/PlanPresenter.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "ui/ScheduleList.h"
#include "widgets/LayoutFrame.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QShortcut>
#include <QTableView>

WindowPlacement::WindowPlacement(Body *body)
    : QObject(body)
    , m_body(body)
{
    // After the plan presenter's own handler, which makes the window.
    connect(body->runInfo()->historyButton(), &QPushButton::clicked, this,
            &WindowPlacement::showHistory);
    connect(body->ShowCutBuffer, &QCheckBox::toggled, this, &WindowPlacement::showCutBuffer);
    // After the prompter's own handler, which shows it.
    connect(body->engine(), &Exec::newPrompt, this, &WindowPlacement::placePrompts);
    closeOnEscape(body->cutBufferWindow(), [body] { body->ShowCutBuffer->setChecked(false); });
}

void WindowPlacement::closeOnEscape(QWidget *window, const std::function<void()> &close)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, window, close);
}

QRect WindowPlacement::besideRunControls(const QWidget *window, int lineWidth, int lineHeight) const
{
    // The schedule's top edge: the run controls and the file rows are above it.
    const QWidget *below = m_body->MainScroll->parentWidget();
    const QPoint topLeft = below->mapToGlobal(QPoint(0, 0));
    const QScreen *screen = m_body->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(topLeft, QSize(1366, 768));
    const QMargins frame(8, 36, 8, 8); // the window manager's, outside the geometry
    QRect placed(topLeft + QPoint(frame.left(), frame.top()),
                 QSize(lineWidth, lineHeight).grownBy(window->contentsMargins()));
    placed.setWidth(qMin(placed.width(), available.width() - frame.left() - frame.right()));
    placed.setHeight(qMin(placed.height(), available.height() - frame.top() - frame.bottom()));
    if (placed.right() > available.right() - frame.right())
        placed.moveRight(available.right() - frame.right());
    if (placed.bottom() > available.bottom() - frame.bottom())
        placed.moveBottom(available.bottom() - frame.bottom());
    return placed;
}

void WindowPlacement::showHistory()
{
    HistoryWindow *history = m_body->plan()->historyWindow();
    if (!history)
        return;
    if (!m_historyPlaced) {
        m_historyPlaced = true;
        closeOnEscape(history, [history] { history->close(); });
        // A record whole, with the rows of a run under it.
        QTableView *table = history->table();
        int width = 0;
        const int rows = 12;
        int height = history->sizeHint().height();
        if (table) {
            width = table->horizontalHeader()->length() + table->verticalHeader()->width() + 40;
            height = qMax(height,
                          table->horizontalHeader()->height()
                              + rows * table->verticalHeader()->defaultSectionSize() + 80);
        }
        history->setGeometry(besideRunControls(history, qMax(width, history->width()), height));
    }
    history->raise();
    history->activateWindow();
}

// At the right of the schedule's top: the run controls, the banner and the
// lines' numbers stay in view.
void WindowPlacement::placePrompts()
{
    Prompter *prompts = m_body->prompts();
    if (m_promptsPlaced || !prompts->isVisible())
        return;
    m_promptsPlaced = true;
    const QSize wanted = prompts->sizeHint().expandedTo(prompts->size());
    QRect placed = besideRunControls(prompts, wanted.width(), wanted.height());
    const QPoint right = m_body->mapToGlobal(QPoint(m_body->width(), 0));
    placed.moveRight(qMax(placed.width(), right.x() - 8));
    prompts->setGeometry(placed);
}

void WindowPlacement::showCutBuffer(bool on)
{
    LayoutFrame *cut = m_body->cutBufferWindow();
    if (!on)
        return;
    if (!m_cutBufferPlaced) {
        m_cutBufferPlaced = true;
        // One whole line, as the schedule shows one, with what is around the
        // lines: the window's margins, the list's frame, its margins and its
        // scroll bars.
        const QList<ScheduleEdit *> &lines
            = m_body->cutLines().isEmpty() ? m_body->schedule() : m_body->cutLines();
        const QSize line = lines.isEmpty() ? QSize(1200, 120) : lines.constFirst()->sizeHint();
        const QMargins around = cut->layout()->contentsMargins() + cut->Layout->contentsMargins()
            + cut->scrollArea->contentsMargins();
        const int bar = cut->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int width = line.width() + around.left() + around.right() + bar + 8;
        const int height = line.height() + around.top() + around.bottom() + bar + 8;
        cut->setGeometry(besideRunControls(cut, width, height));
    }
    cut->raise();
    cut->activateWindow();
}
