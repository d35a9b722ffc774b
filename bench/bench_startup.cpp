// Start-up: the time from starting the program until its main window is
// first painted, against a bare Qt Widgets program that shows one window.
// Both are this executable started afresh, so that loading the libraries
// counts for both; the program's start-up is the one of app/main.cpp.

#include "BenchChild.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "ui/Body.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>

namespace {

// Reports the first paint of the watched window and ends the process.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            printFigure(QStringLiteral("inProcessMs"), m_clock.nsecsElapsed() / 1e6);
            std::puts("shown");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

// An empty main window, or one that shows a line of text (which loads a font).
int bareChild(int argc, char **argv, bool text)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    FirstPaint watch(clock);
    QMainWindow window;
    if (text)
        window.setCentralWidget(new QLabel(QStringLiteral("Orvidian")));
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}

// The steps of app/main.cpp, each timed.
int programChild(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvidian"));
    QTranslator translator;
    config.parseArgs({QStringLiteral("-c"), QStringLiteral("config/orvidian.cfg")});
    config.readFile(configFileName());
    installTranslation(app, translator);
    const qint64 beforeDefs = clock.nsecsElapsed();
    loadMeasDefs();
    printFigure(QStringLiteral("loadMs"), (clock.nsecsElapsed() - beforeDefs) / 1e6);
    FirstPaint watch(clock);
    auto *body = new Body;
    body->installEventFilter(&watch);
    body->show();
    return app.exec();
}

// Wall time from starting a child until it reports its first paint.
bool timeChild(const QString &mode, QProcessEnvironment env, Samples *wall, Samples *load)
{
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    QByteArray out;
    while (!out.contains("shown\n") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(30000);
    if (!out.contains("shown\n")) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(mode),
                     child.readAllStandardError().constData());
        return false;
    }
    wall->add(ms);
    const qsizetype at = out.indexOf("loadMs=");
    if (load && at >= 0)
        load->add(out.mid(at + 7, out.indexOf('\n', at) - at - 7).toDouble());
    return true;
}

int parent(const QStringList &args)
{
    const int runs = runsFromArgs(args, 11);
    const QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Samples program, text, bare, load;
    // One round first, so that none pays for a cold file cache.
    for (int r = -1; r < runs; r++) {
        if (r == 0) {
            program = text = bare = load = Samples();
        }
        if (!timeChild(QStringLiteral("bare"), env, &bare, nullptr)
            || !timeChild(QStringLiteral("text"), env, &text, nullptr)
            || !timeChild(QStringLiteral("program"), env, &program, &load))
            return 1;
    }
    std::printf("Start-up to the first painted main window, offscreen, median [min .. max] of %d "
                "runs\n",
                runs);
    std::printf("  program                                 %s ms\n", qPrintable(program.text(1)));
    std::printf("  bare Qt, a window with a line of text   %s ms\n", qPrintable(text.text(1)));
    std::printf("  bare Qt, an empty window                %s ms\n", qPrintable(bare.text(1)));
    std::printf("  of it the X-ray table and definitions   %s ms\n", qPrintable(load.text(2)));
    std::printf("target: at most 1.5 x the bare program with text: %.2f x (%.2f x the empty "
                "window)\n",
                program.median() / qMax(1e-9, text.median()),
                program.median() / qMax(1e-9, bare.median()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QDir::setCurrent(QStringLiteral(ORVIDIAN_SOURCE_DIR));
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "program") == 0)
            return programChild(argc, argv);
        return bareChild(argc, argv, qstrcmp(argv[2], "text") == 0);
    }
    QCoreApplication app(argc, argv);
    return parent(app.arguments().mid(1));
}
