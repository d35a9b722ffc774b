#pragma once

#include "ui_LogArea.h"

#include <QFrame>

class QCheckBox;
class QColor;
class QLineEdit;

// The program's log: time-stamped lines in their sender's colour, optionally
// appended to a log file as well.
class LogArea : public QFrame, public Ui::LogArea
{
    Q_OBJECT

public:
    explicit LogArea(QWidget *parent = nullptr, int maxBlocks = 2000);

    // Error and warning lines, but for the engine's routine trace.
    static bool isProblem(const QString &msg, const QColor &c);

signals:
    // Each line as it is shown, with its colour.
    void shown(const QString &msg, const QColor &c);

public slots:
    void log(const QString &msg, const QColor &c);
    void vlog(const QString &msg, const QColor &c);
    // Only the problems are shown, or every line again.
    void showProblemsOnly(bool on);
    // The next line holding the find field's text, from the top again past
    // the last one.
    void findNext();

private:
    void setupFind();
    void placeCursor();
    void appendToFile(const QString &line);

    QCheckBox *m_problemsOnly = nullptr;
    QLineEdit *m_find = nullptr;
};
