/*
 * Lays out the labels, the progress bar and the History button in one row and shows what callers
 * hand in; it works out no times itself. The text getters read back from the labels, which are the
 * only store of those texts. The bar's visibility doubles as the sign that a line runs:
 * setFraction() sets it and progress() reads it.
 */
#include "ui/RunInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

RunInfo::RunInfo(QWidget *parent)
    : QFrame(parent)
    , m_total(new QLabel(this))
    , m_line(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_finish(new QLabel(this))
    , m_nextStep(new QLabel(this))
    , m_history(new QPushButton(tr("History"), this))
{
    setObjectName(QStringLiteral("RunInfo"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    // Hidden from the start, so progress() gives -1 until a fraction of 0 or more arrives.
    m_progress->setVisible(false);
    for (QWidget *w :
         std::initializer_list<QWidget *> {m_total, m_line, m_progress, m_finish, m_nextStep})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(m_history);
}

void RunInfo::setTotal(const QString &text)
{
    m_total->setText(text);
}

void RunInfo::setLine(const QString &text)
{
    m_line->setText(text);
}

void RunInfo::setFraction(double fraction)
{
    m_progress->setVisible(fraction >= 0);
    if (fraction < 0)
        return;
    // The bar paints itself at once when its value moves, and the whole
    // window's pending paint with it, in the middle of the engine's tick:
    // it is painted with the rest instead.
    m_progress->setUpdatesEnabled(false);
    // The bar counts in thousandths: 0.5 becomes 500, and 1.2, from a line that overruns, stays at
    // 1000.
    m_progress->setValue(int(qBound(0.0, fraction, 1.0) * 1000));
    m_progress->setUpdatesEnabled(true);
}

void RunInfo::setFinish(const QString &text)
{
    m_finish->setText(text);
}

void RunInfo::setNextStep(const QString &text)
{
    m_nextStep->setText(text);
}

void RunInfo::setManualSteps(const QStringList &steps)
{
    // An unchanged list leaves the tool tip as it is.
    if (steps == m_steps)
        return;
    m_steps = steps;
    // A tool tip of a whole night's steps would not fit a screen.
    constexpr int shown = 10;
    QStringList listed = steps.mid(0, shown);
    // With 13 steps, ten are listed and the last row says 3 more; m_steps still holds all 13.
    if (steps.size() > shown)
        listed << tr("and %1 more").arg(steps.size() - shown);
    m_nextStep->setToolTip(steps.isEmpty() ? QString()
                                           : tr("Manual steps ahead:") + QLatin1Char('\n')
                                   + listed.join(QLatin1Char('\n')));
}

QString RunInfo::total() const
{
    return m_total->text();
}

QString RunInfo::line() const
{
    return m_line->text();
}

QString RunInfo::finish() const
{
    return m_finish->text();
}

QString RunInfo::nextStep() const
{
    return m_nextStep->text();
}

int RunInfo::progress() const
{
    // isHidden() looks at the bar's own flag; isVisible() would also be false while the window
    // itself is not shown.
    return m_progress->isHidden() ? -1 : m_progress->value();
}
