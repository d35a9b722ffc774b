#include "ui/LogArea.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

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
}

void LogArea::log(const QString &msg, const QColor &c)
{
    const QString line
        = QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd hh:mm:ss.zzz: ")) + msg;
    placeCursor();
    LogDisp->setTextColor(c.isValid() ? c : QColor(Qt::black));
    LogDisp->insertPlainText(line + QLatin1Char('\n'));
    if (KeepAtEnd->isChecked())
        LogDisp->moveCursor(QTextCursor::End);
    if (IsWriteTo->isChecked())
        appendToFile(line);
    emit logged(msg, c);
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
