/*
 * Runs a benchmark in a child process and collects its figures, and gives the child the means to
 * measure and print them. The parent starts a program through runChildOf; the child measures with
 * msOf, residentKB or heapKB and writes through printFigure, whose name=value lines the parent
 * parses back into a map. The argument helpers read options the same way on both sides.
 */
#include "BenchChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

void setUpBench()
{
    // Qt reads this when the application object is built, so setUpBench has to run before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir::setCurrent(QStringLiteral(ORVIDIAN_SOURCE_DIR));
}

QMap<QString, double> runChild(const QStringList &args, int timeoutMs)
{
    return runChildOf(QCoreApplication::applicationFilePath(), args, timeoutMs);
}

QMap<QString, double> runChildOf(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, args);
    QMap<QString, double> figures;
    // A timeout, a crash and a non-zero exit code are treated alike: the map stays empty, even if
    // figures had been printed.
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "child %s failed:\n%s\n", qPrintable(args.join(QLatin1Char(' '))),
                     child.readAllStandardError().constData());
        return figures;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype eq = line.indexOf('=');
        // Lines without a name before the equals sign are skipped, so a child may print other text
        // too. Of a repeated name the last value stays.
        if (eq > 0)
            figures.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
    }
    return figures;
}

void printFigure(const QString &name, double value)
{
    // Six decimals: 12.5 under the name ms is printed as ms=12.500000.
    std::printf("%s=%.6f\n", qPrintable(name), value);
    std::fflush(stdout);
}

double residentKB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field is the resident size in pages: 2500 pages of 4096 bytes give 10000 KB.
    const double pages = fields.value(1).toDouble();
    return pages * double(sysconf(_SC_PAGESIZE)) / 1024;
}

double heapKB()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped on their own and counted apart from the arena, so both numbers are
    // needed.
    return double(info.uordblks + info.hblkhd) / 1024;
}

int runsFromArgs(const QStringList &args, int fallback)
{
    // Text that is no number converts to 0 and is raised to one run.
    return qMax(1, optionValue(args, QStringLiteral("--runs"), QString::number(fallback)).toInt());
}

QString optionValue(const QStringList &args, const QString &option, const QString &fallback)
{
    const qsizetype i = args.indexOf(option);
    // An option standing last, with no value after it, gives the fallback.
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

QList<int> countsFromArgs(const QStringList &args, const QList<int> &fallback)
{
    QList<int> counts;
    for (const QString &n : optionValue(args, QStringLiteral("--lines"), QString())
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        counts << n.toInt();
    return counts.isEmpty() ? fallback : counts;
}

double msOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}
