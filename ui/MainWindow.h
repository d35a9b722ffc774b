#pragma once

#include <QMainWindow>

class Body;
class QDockWidget;

// The program's window around the main window's body: its first size fits
// the screen and later ones are those it was closed with, and the log is a
// dock of it (detachable), so that Show Log shows it in view.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // body stays its owner's: it is given back when this window goes.
    explicit MainWindow(Body *body, QWidget *parent = nullptr);
    ~MainWindow() override;

    Body *body() const { return m_body; }
    QDockWidget *logDock() const { return m_logDock; }
    // The size and place the window takes before any is remembered.
    static QRect firstGeometry(const QRect &available, const QSize &wanted);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupLogDock();
    void placeOnScreen();
    void remember();

    Body *m_body = nullptr;
    QDockWidget *m_logDock = nullptr;
    bool m_logSized = false; // the dock has its first height, or a remembered one
};
