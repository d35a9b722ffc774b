// Start-up: the time from starting the program until its main window is
// first painted, against a bare Qt Widgets program that shows one window.
// Both are this executable started afresh, so that loading the libraries
// counts for both; the program's start-up is the one of main/main.cpp. The
// program is timed in Japanese, as it starts by default, and in English
// ("-e"); the bare window's line of text is in the same language, since the
// first Japanese text loads the fonts that hold its script.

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
int bareChild(int argc, char **argv, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    FirstPaint watch(clock);
    QMainWindow window;
    if (!text.isEmpty())
        window.setCentralWidget(new QLabel(text));
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}

// The steps of main/main.cpp, each timed.
int programChild(int argc, char **argv, bool english)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvidian"));
    QTranslator translator;
    QStringList args = {QStringLiteral("-c"), QStringLiteral("config/orvidian.cfg")};
    if (english)
        args << QStringLiteral("-e");
    config.parseArgs(args);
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
    Samples program, programEn, text, textJa, bare, load;
    // One round first, so that none pays for a cold file cache.
    for (int r = -1; r < runs; r++) {
        if (r == 0)
            program = programEn = text = textJa = bare = load = Samples();
        if (!timeChild(QStringLiteral("bare"), env, &bare, nullptr)
            || !timeChild(QStringLiteral("text"), env, &text, nullptr)
            || !timeChild(QStringLiteral("text-ja"), env, &textJa, nullptr)
            || !timeChild(QStringLiteral("program"), env, &program, &load)
            || !timeChild(QStringLiteral("program-e"), env, &programEn, nullptr))
            return 1;
    }
    std::printf("Start-up to the first painted main window, offscreen, median [min .. max] of %d "
                "runs\n",
                runs);
    std::printf("  program, Japanese                       %s ms\n", qPrintable(program.text(1)));
    std::printf("  program, English (-e)                   %s ms\n", qPrintable(programEn.text(1)));
    std::printf("  bare Qt, a line of Japanese text        %s ms\n", qPrintable(textJa.text(1)));
    std::printf("  bare Qt, a line of English text         %s ms\n", qPrintable(text.text(1)));
    std::printf("  bare Qt, an empty window                %s ms\n", qPrintable(bare.text(1)));
    std::printf("  of it the X-ray table and definitions   %s ms\n", qPrintable(load.text(2)));
    // Each run's ratio to the bare run taken beside it.
    const auto ratio
        = [](const Samples &a, const Samples &b) { return Samples::ratios(a, b).text(2); };
    std::printf("target: at most 1.5 x the bare program with text in the same language, per "
                "round:\n  Japanese %s x\n  English  %s x\n  (English against the empty "
                "window %s x)\n",
                qPrintable(ratio(program, textJa)), qPrintable(ratio(programEn, text)),
                qPrintable(ratio(programEn, bare)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QDir::setCurrent(QStringLiteral(ORVIDIAN_SOURCE_DIR));
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        const QByteArray mode = argv[2];
        if (mode.startsWith("program"))
            return programChild(argc, argv, mode == "program-e");
        if (mode == "text-ja")
            return bareChild(argc, argv, QStringLiteral("測定計画ファイル選択"));
        return bareChild(argc, argv, mode == "text" ? QStringLiteral("Orvidian") : QString());
    }
    QCoreApplication app(argc, argv);
    return parent(app.arguments().mid(1));
}
