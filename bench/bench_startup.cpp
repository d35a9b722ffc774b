// Start-up: the time from starting the program until its main window is
// first painted, against a bare Qt Widgets program that shows one window.
// Both are this executable started afresh, so that loading the libraries
// counts for both; the program's start-up is the one of main/main.cpp. The
// program is timed in Japanese, as it starts by default, and in English
// ("-e"); the bare window's line of text is in the same language, since the
// first Japanese text loads the fonts that hold its script. The program is
// ui/Program, which main/main.cpp starts.

#include "BenchChild.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/Startup.h"
#include "ui/Program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Reports when the first main window has been painted, and ends the process.
// A window's children are painted in the same pass as the window itself, so
// the pass ends with the first event after the window's first paint event
// that is not one of its paint events.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painting) {
            m_painting = event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(watched);
            return false;
        }
        if (event->type() == QEvent::Paint)
            return false;
        printFigure(QStringLiteral("inProcessMs"), m_clock.nsecsElapsed() / 1e6);
        std::puts("shown");
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    const QElapsedTimer &m_clock;
    bool m_painting = false;
};

// An empty main window, or one that shows a line of text (which loads a font).
int bareChild(int argc, char **argv, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    FirstPaint watch(clock);
    app.installEventFilter(&watch);
    QMainWindow window;
    if (!text.isEmpty())
        window.setCentralWidget(new QLabel(text));
    window.show();
    return app.exec();
}

// The program as main/main.cpp starts it, with the sample configuration.
int programChild(int argc, char **argv, bool english)
{
    QElapsedTimer clock;
    clock.start();
    QStringList args = {QStringLiteral("-c"), QStringLiteral("config/orvidian.cfg")};
    if (english)
        args << QStringLiteral("-e");
    config.parseArgs(args);
    QString unread;
    const bool configRead = readConfiguration(&unread);
    readTimeZoneOnce();
    QApplication app(argc, argv);
    FirstPaint watch(clock);
    app.installEventFilter(&watch);
    const qint64 beforeBuilt = clock.nsecsElapsed();
    Program program(app, configRead, unread);
    printFigure(QStringLiteral("builtMs"), (clock.nsecsElapsed() - beforeBuilt) / 1e6);
    return program.finish(app.exec());
}

// Wall time from starting a child until it reports its first paint.
bool timeChild(const QString &mode, QProcessEnvironment env, Samples *wall, Samples *built)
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
    const QByteArray figure = "builtMs=";
    const qsizetype at = out.indexOf(figure);
    if (built && at >= 0) {
        const qsizetype from = at + figure.size();
        built->add(out.mid(from, out.indexOf('\n', at) - from).toDouble());
    }
    return true;
}

int parent(const QStringList &args)
{
    const int runs = runsFromArgs(args, 11);
    const QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Samples program, programEn, text, textJa, bare, built;
    // One round first, so that none pays for a cold file cache.
    for (int r = -1; r < runs; r++) {
        if (r == 0)
            program = programEn = text = textJa = bare = built = Samples();
        if (!timeChild(QStringLiteral("bare"), env, &bare, nullptr)
            || !timeChild(QStringLiteral("text"), env, &text, nullptr)
            || !timeChild(QStringLiteral("text-ja"), env, &textJa, nullptr)
            || !timeChild(QStringLiteral("program"), env, &program, &built)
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
    std::printf("  of it building the program's window     %s ms\n", qPrintable(built.text(2)));
    // Each run's ratio to the bare run taken beside it.
    const auto ratio
        = [](const Samples &a, const Samples &b) { return Samples::ratios(a, b).text(2); };
    std::printf("target: at most 1.25 x the bare program with text in the same language, per "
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
