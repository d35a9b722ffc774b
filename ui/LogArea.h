#pragma once

#include "ui_LogArea.h"

#include <QFrame>

class QColor;

// The program's log: time-stamped lines in their sender's colour, optionally
// appended to a log file as well.
class LogArea : public QFrame, public Ui::LogArea
{
    Q_OBJECT

public:
    explicit LogArea(QWidget *parent = nullptr, int maxBlocks = 2000);

signals:
    // Each line as it is shown, for those who show the log elsewhere.
    void logged(const QString &msg, const QColor &c);

public slots:
    void log(const QString &msg, const QColor &c);
    void vlog(const QString &msg, const QColor &c);

private:
    void placeCursor();
    void appendToFile(const QString &line);
};
