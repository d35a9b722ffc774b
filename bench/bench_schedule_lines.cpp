// Schedule lines: time until a schedule of N lines is built, filled from the
// example schedule, shown in a scroll area and settled, and the memory each
// line takes; against the same number of plain lines (the line's form and the
// nodes it shows, without any of the line's logic); and at 200 and 500 lines
// the same load with the schedule's overview table beside the lines, against
// the load without it.

#include "BenchChild.h"
#include "ExampleSchedule.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "lines/Csv.h"
#include "lines/FieldTexts.h"
#include "lines/ScheduleEdit.h"
#include "ui/OverviewModel.h"
#include "ui_OneBlock.h"
#include "ui_ScheduleEdit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const QList<int> defaultCounts = {1, 100, 500, 1000};
const QList<int> overviewCounts = {200, 500};

const QString exampleFile = QStringLiteral("examples/schedule.csv");

// The text forms of the example schedule's lines, as the program reads them.
QList<QStringList> exampleTextForms()
{
    QList<ScheduleEdit *> lines;
    Csv().readCsv(exampleFile, lines);
    QList<QStringList> forms;
    for (ScheduleEdit *line : std::as_const(lines))
        forms << line->values();
    qDeleteAll(lines);
    return forms;
}

// Lets the event loop deliver everything posted so far, painting included.
void settle()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// As the main window loads a schedule: the file read into lines, the lines
// placed in the list, then checked.
QList<ScheduleEdit *> buildLines(QVBoxLayout *layout, const QString &path)
{
    QList<ScheduleEdit *> lines;
    Csv().readCsv(path, lines);
    for (ScheduleEdit *line : std::as_const(lines))
        layout->addWidget(line);
    for (ScheduleEdit *line : std::as_const(lines))
        line->checkValues(-1);
    return lines;
}

void fillPlainCombos(Ui::ScheduleEdit &ui)
{
    ui.MeasDark->addItems(darkDefs.names);
    ui.Tuning->addItems(tuneDefs.names);
    ui.ScanType->addItems(scanTypeDefs.names);
    ui.MeasMode->addItems(measModeDefs.names);
    ui.BlockDefType->addItems(blkSetupDefs.names);
    ui.StdBlockType->addItems(stdTypeDefs.names);
    ui.MonoCrystal->addItem(QStringLiteral("-"));
    for (const Crystal &crystal : std::as_const(crystals))
        ui.MonoCrystal->addItem(crystal.name);
    ui.BlockUnit->addItems({"eV", "keV", "A", "deg"});
}

// The form and the nodes a line shows, with the texts of the schedule.
QFrame *plainLine(const QStringList &items)
{
    auto frame = new QFrame;
    Ui::ScheduleEdit ui;
    ui.setupUi(frame);
    FieldTexts::place(&ui);
    fillPlainCombos(ui);
    const QList<QLineEdit *> edits = {ui.HolderNo, ui.SampleId,  ui.Comment,   ui.RefSample,
                                      ui.DataFile, ui.TargetElm, ui.TargetCore};
    for (int i = 0; i < edits.size() && i < items.size(); i++)
        edits.at(i)->setText(items.at(i));
    ui.MeasTimes->setText(items.value(15));
    const int blocks = qMax(1, items.value(16).toInt());
    ui.BlockCount->setValue(blocks);
    auto set = new QFrame(frame);
    auto grid = new QGridLayout(set);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i <= blocks; i++) {
        auto node = new QFrame(set);
        Ui::OneBlock nodeUi;
        nodeUi.setupUi(node);
        nodeUi.StartPos->setText(items.value(18 + 3 * i));
        nodeUi.Points->setText(items.value(19 + 3 * i));
        nodeUi.Delta->setText(items.value(20 + 3 * i));
        grid->addWidget(node, 0, i);
    }
    ui.OneBlocksLayout->addWidget(set, 0, 0);
    return frame;
}

void buildPlain(QVBoxLayout *layout, const QList<QStringList> &schedule, int n)
{
    QList<QFrame *> lines;
    for (int i = 0; i < n; i++)
        lines << plainLine(schedule.at(i % schedule.size()));
    for (QFrame *line : std::as_const(lines))
        layout->addWidget(line);
}

int child(const QString &mode, int n)
{
    const QList<QStringList> forms = exampleTextForms();
    const QTemporaryDir dir;
    const QString path = writeExampleSchedule(dir.path(), n);
    if (forms.isEmpty() || path.isEmpty())
        return 1;
    QScrollArea area;
    auto contents = new QWidget;
    auto layout = new QVBoxLayout(contents);
    area.setWidget(contents);
    area.setWidgetResizable(true);
    area.resize(1600, 900);
    area.show();
    // The overview as the main window has it: a table over the lines shown,
    // its rows read afresh once when the load ends.
    QList<ScheduleEdit *> shown;
    const QHash<ScheduleEdit *, Exec::LineOutcome> outcomes;
    OverviewModel model(shown, outcomes, nullptr);
    QTableView overview;
    if (mode == QLatin1String("overview")) {
        overview.setModel(&model);
        overview.verticalHeader()->hide();
        overview.resize(560, 900);
        overview.show();
    }
    settle();

    const double rss = residentKB();
    const double heap = heapKB();
    QElapsedTimer timer;
    timer.start();
    double overviewMs = 0;
    if (mode == QLatin1String("lines")) {
        buildLines(layout, path);
    } else if (mode == QLatin1String("overview")) {
        shown = buildLines(layout, path);
        settle();
        // The overview's own part: its rows read afresh, the table painted.
        QElapsedTimer own;
        own.start();
        model.linesChanged();
        settle();
        overviewMs = own.nsecsElapsed() / 1e6;
    } else {
        buildPlain(layout, forms, n);
    }
    settle();
    printFigure(QStringLiteral("overviewMs"), overviewMs);
    printFigure(QStringLiteral("ms"), timer.nsecsElapsed() / 1e6);
    printFigure(QStringLiteral("rssKB"), (residentKB() - rss) / n);
    printFigure(QStringLiteral("heapKB"), (heapKB() - heap) / n);
    std::_Exit(0); // tearing down thousands of widgets is not measured
}

struct Row
{
    Samples ms, rss, heap, overviewMs;
};

// One run of n lines (or plain lines) added to row.
void measure(const QString &mode, int n, int timeoutS, Row *row)
{
    const QMap<QString, double> f
        = runChild({QStringLiteral("--child"), mode, QString::number(n)}, timeoutS * 1000);
    if (f.isEmpty())
        std::exit(1);
    row->ms.add(f.value(QStringLiteral("ms")));
    row->rss.add(f.value(QStringLiteral("rssKB")));
    row->heap.add(f.value(QStringLiteral("heapKB")));
    row->overviewMs.add(f.value(QStringLiteral("overviewMs")));
}

QList<int> countsFromArgs(const QStringList &args)
{
    const QString text = optionValue(args, QStringLiteral("--lines"), QString());
    if (text.isEmpty())
        return defaultCounts;
    QList<int> counts;
    for (const QString &n : text.split(QLatin1Char(',')))
        counts << qMax(1, n.toInt());
    return counts;
}

// The median of each run's ratio to the plain run beside it.
QString ratio(const Samples &a, const Samples &b)
{
    return b.median() > 0 ? QString::number(Samples::ratios(a, b).median(), 'f', 2)
                          : QStringLiteral("-");
}

void printRow(int n, const Row &lines, const Row &plain)
{
    std::printf("%5d lines  ready ms %-28s plain %-28s ratio %s\n", n, qPrintable(lines.ms.text(1)),
                qPrintable(plain.ms.text(1)), qPrintable(ratio(lines.ms, plain.ms)));
    // A few lines fit in pages the process already holds: its resident
    // size does not move by what they take.
    if (n >= 10)
        std::printf("             KB/line (RSS) %-23s plain %-28s ratio %s\n",
                    qPrintable(lines.rss.text(0)), qPrintable(plain.rss.text(0)),
                    qPrintable(ratio(lines.rss, plain.rss)));
    else
        std::printf("             KB/line (RSS) - (too few lines to move the resident size)\n");
    std::printf("             KB/line (heap) %-22s plain %-28s ratio %s\n",
                qPrintable(lines.heap.text(0)), qPrintable(plain.heap.text(0)),
                qPrintable(ratio(lines.heap, plain.heap)));
    std::fflush(stdout);
}

void printOverviewRow(int n, const Row &with, const Row &without)
{
    std::printf("%5d lines  with overview: ready ms %-20s without %-22s ratio %s\n", n,
                qPrintable(with.ms.text(1)), qPrintable(without.ms.text(1)),
                qPrintable(ratio(with.ms, without.ms)));
    std::printf("             the overview's own part ms %-18s %.1f %% of the load without it\n",
                qPrintable(with.overviewMs.text(2)),
                100 * with.overviewMs.median() / without.ms.median());
    std::printf("             KB/line (RSS) %-23s without %-22s added %.2f KB\n",
                qPrintable(with.rss.text(1)), qPrintable(without.rss.text(1)),
                with.rss.median() - without.rss.median());
    std::printf("             KB/line (heap) %-22s without %-22s added %.2f KB\n",
                qPrintable(with.heap.text(1)), qPrintable(without.heap.text(1)),
                with.heap.median() - without.heap.median());
    std::fflush(stdout);
}

void printTargets(const QMap<int, Row> &rows)
{
    if (rows.contains(500)) {
        std::printf("target: 500 lines ready within 1500 ms: %.0f ms\n",
                    rows.value(500).ms.median());
        std::printf("target: at most 150 KB per line (500 lines, RSS): %.0f KB\n",
                    rows.value(500).rss.median());
    }
    if (rows.contains(500) && rows.contains(1000))
        std::printf("target: 1000 lines within 2.1 x the 500-line time, per round: %s x\n",
                    qPrintable(Samples::ratios(rows.value(1000).ms, rows.value(500).ms).text(2)));
}

int parent(const QStringList &args)
{
    const int runs = runsFromArgs(args);
    const int timeoutS
        = optionValue(args, QStringLiteral("--timeout"), QStringLiteral("600")).toInt();
    std::printf("Schedule lines: ready time and memory per line, example schedule, "
                "median [min .. max] of %d runs; plain = the line's form and shown nodes\n",
                runs);
    // Every count and both kinds in each round, so that a slow spell of the
    // machine falls on all of them alike.
    const QList<int> counts = countsFromArgs(args);
    const bool withOverview = !args.contains(QStringLiteral("--no-overview"));
    QMap<int, Row> lines;
    QMap<int, Row> plain;
    QMap<int, Row> withTable;
    QMap<int, Row> withoutTable;
    for (int r = 0; r < runs; r++) {
        for (int n : counts) {
            measure(QStringLiteral("lines"), n, timeoutS, &lines[n]);
            measure(QStringLiteral("plain"), n, timeoutS, &plain[n]);
        }
        for (int n : withOverview ? overviewCounts : QList<int>()) {
            measure(QStringLiteral("overview"), n, timeoutS, &withTable[n]);
            measure(QStringLiteral("lines"), n, timeoutS, &withoutTable[n]);
        }
    }
    for (int n : counts)
        printRow(n, lines.value(n), plain.value(n));
    for (int n : withTable.keys())
        printOverviewRow(n, withTable.value(n), withoutTable.value(n));
    printTargets(lines);
    if (withTable.contains(200)) {
        const Row &with = withTable.value(200);
        const Row &without = withoutTable.value(200);
        std::printf("target: the overview adds under 5 %% to the 200-line load: %.1f %% "
                    "(its own part; the whole loads' ratio is %s)\n",
                    100 * with.overviewMs.median() / without.ms.median(),
                    qPrintable(ratio(with.ms, without.ms)));
        std::printf("target: the overview adds under 2 KB per line (200 lines, heap): %.2f KB\n",
                    with.heap.median() - without.heap.median());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    setUpBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) != QLatin1String("--child"))
        return parent(args);

    config.readFile(QStringLiteral("config/orvidian.cfg"));
    QTranslator translator;
    installTranslation(app, translator);
    loadMeasDefs();
    return child(args.value(1), qMax(1, args.value(2).toInt()));
}
