#include "ui/LogArea.h"

#include "exec/Exec.h"
#include "ui/LogLevel.h"
#include "widgets/ClearButton.h"

#include <QCheckBox>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QTextStream>

namespace {

// A line's mark in its block: whether "problems only" shows it.
enum BlockState { Routine = 0, Problem = 1 };

} // namespace

LogArea::LogArea(QWidget *parent, int maxBlocks)
    : QFrame(parent)
{
    setupUi(this);
    const QString name
        = QStringLiteral("log-%1.dat")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss")));
    LogFileName->setText(QDir::current().absoluteFilePath(name));
    // Every line ends with a line break, so the document always holds one empty
    // block after the last line; it is not a line and must not use up the limit.
    // Zero or less keeps the document unlimited.
    LogDisp->document()->setMaximumBlockCount(maxBlocks > 0 ? maxBlocks + 1 : 0);
    setupFind();
}

void LogArea::setupFind()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("FindFrame"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_problemsOnly = new QCheckBox(tr("Problems only"), row);
    m_problemsOnly->setObjectName(QStringLiteral("ProblemsOnly"));
    m_problemsOnly->setToolTip(tr("Show only the red and orange lines, the engine's routine "
                                  "position trace left out"));
    m_find = new QLineEdit(row);
    m_find->setObjectName(QStringLiteral("Find"));
    m_find->setPlaceholderText(tr("Find (Return: next)"));
    ClearButton::withFirstText(m_find);
    layout->addWidget(m_problemsOnly);
    layout->addWidget(m_find, 1);
    gridLayout->addWidget(row, 2, 0);
    connect(m_problemsOnly, &QCheckBox::toggled, this, &LogArea::showProblemsOnly);
    connect(m_find, &QLineEdit::returnPressed, this, &LogArea::findNext);
    connect(m_find, &QLineEdit::textEdited, this, [this] { m_find->setPalette(QPalette()); });
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
}

bool LogArea::isProblem(const QString &msg, const QColor &c)
{
    return LogLevel::of(c) != LogFile::Info && !Exec::isMoveTrace(msg);
}

void LogArea::showProblemsOnly(bool on)
{
    QTextDocument *doc = LogDisp->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        b.setVisible(!on || b.userState() == Problem || b.length() <= 1);
    doc->markContentsDirty(0, doc->characterCount());
    LogDisp->viewport()->update();
    if (KeepAtEnd->isChecked())
        LogDisp->moveCursor(QTextCursor::End);
}

void LogArea::findNext()
{
    const QString text = m_find->text();
    if (text.isEmpty())
        return;
    bool found = LogDisp->find(text);
    if (!found) {
        LogDisp->moveCursor(QTextCursor::Start);
        found = LogDisp->find(text);
    }
    QPalette palette;
    if (!found)
        palette.setColor(QPalette::Base, QColor(255, 220, 220));
    m_find->setPalette(palette);
}

void LogArea::log(const QString &msg, const QColor &c)
{
    const QString line
        = QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd hh:mm:ss.zzz: ")) + msg;
    placeCursor();
    LogDisp->setTextColor(c.isValid() ? c : QColor(Qt::black));
    LogDisp->insertPlainText(line + QLatin1Char('\n'));
    // The block of the line just written, which ends where the cursor stands.
    QTextBlock written = LogDisp->textCursor().block().previous();
    const bool problem = isProblem(msg, c);
    written.setUserState(problem ? Problem : Routine);
    if (m_problemsOnly->isChecked() && !problem) {
        written.setVisible(false);
        LogDisp->document()->markContentsDirty(written.position(), written.length());
    }
    if (KeepAtEnd->isChecked())
        LogDisp->moveCursor(QTextCursor::End);
    if (IsWriteTo->isChecked())
        appendToFile(line);
    emit shown(msg, c);
}

// The operator's click or selection must neither split a shown line while
// lines are kept at the end nor have the selected lines replaced.
void LogArea::placeCursor()
{
    if (KeepAtEnd->isChecked()) {
        LogDisp->moveCursor(QTextCursor::End);
        return;
    }
    QTextCursor cursor = LogDisp->textCursor();
    cursor.clearSelection();
    LogDisp->setTextCursor(cursor);
}

void LogArea::vlog(const QString &msg, const QColor &c)
{
    if (Verbose->isChecked())
        log(msg, c);
}

// Opened and closed per line, so that a renamed file takes effect at once and
// nothing stays open. A file that cannot be opened is not worth a log line.
void LogArea::appendToFile(const QString &line)
{
    QFile file(LogFileName->text());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << line << '\n';
}
