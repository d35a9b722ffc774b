#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

class AutoRun;
class Body;
class MainWindow;
class QApplication;
class RunWatch;

// The program as main() starts it once the command line and the
// configuration are read and the application stands: the translation, the
// measurement definitions, the main window around its body, the log file and
// the notices, the status page and the unattended run, in that order. The
// start-up benchmark starts this same program.
class Program
{
public:
    // unread: why the configuration could not be read, when configRead is false.
    Program(QApplication &app, bool configRead, const QString &unread);
    ~Program();

    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    MainWindow *window() const { return m_window.get(); }
    // After the event loop: the notices still to go are given their time;
    // what the program returns.
    int finish(int eventLoopResult);

private:
    QTranslator m_translator;
    std::unique_ptr<Body> m_body;
    std::unique_ptr<RunWatch> m_watch;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<AutoRun> m_autoRun;
};
