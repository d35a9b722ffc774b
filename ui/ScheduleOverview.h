#pragma once

#include <QPointer>
#include <QWidget>

class Body;
class OverviewModel;
class QFrame;
class QInputDialog;
class QLineEdit;
class QSortFilterProxyModel;
class QSplitter;
class QTableView;
class QTimer;
class ScheduleEdit;

// A compact table of the schedule beside its lines, one row a line: the
// line's number and Exec state stay in sight while the lines scroll
// sideways, the running line is marked and kept in view, a click takes the
// schedule to a line, a find field picks lines by sample, holder or file,
// and Ctrl+G goes to a line number. Lines are edited in the lines.
class ScheduleOverview : public QWidget
{
    Q_OBJECT

public:
    // Takes the place of the body's schedule view, beside it in a splitter.
    explicit ScheduleOverview(Body *body);
    ~ScheduleOverview() override;

    OverviewModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QLineEdit *findField() const { return m_find; }
    QSplitter *splitter() const { return m_splitter; }
    // The line last taken to and marked in the schedule; none after a change.
    ScheduleEdit *markedLine() const;

public slots:
    // Takes the schedule to line no (1-based) and marks it there.
    void goToLine(int no);
    // Asks for a line number to go to.
    void askLineNumber();

private:
    void setupView();
    void placeInBody();
    void followSchedule();
    void showLine(int idx);
    void scrollScheduleTo(ScheduleEdit *line);
    void editLine(int idx);
    void noteShownLines();
    void refreshRowsInView();
    void keepRunningInView();
    int lineAt(int y) const;
    int rowOfSource(const QModelIndex &proxyIndex) const;

    Body *m_body = nullptr;
    OverviewModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_view = nullptr;
    QLineEdit *m_find = nullptr;
    QSplitter *m_splitter = nullptr;
    QTimer *m_refresh = nullptr;
    QFrame *m_mark = nullptr; // made when first needed
    QPointer<ScheduleEdit> m_marked;
    bool m_runningPending = false; // to be taken into view once it can be
    QPointer<QInputDialog> m_askNo;
};
