#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/Exec.h"
#include "exec/RunHistory.h"
#include "schedule/ScheduleEdit.h"
#include "ui/HistoryWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime runStart(QDate(2024, 5, 1), QTime(22, 0));

} // namespace

// The run history: what the engine's signals leave in the file, read back,
// and the window that lists it.
class TstRunHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<ScheduleEdit *> m_lines;
    QDateTime m_now;

    void addLine(const QString &holder, const QString &sample, const QString &file,
                 const QString &element, const QString &edge);
    // Plays engine events ("<seconds> begin <idx>", "<seconds> ended <idx>
    // <outcome>", "<seconds> finished") into a history the way the main
    // window wires it.
    void play(RunHistory &history, const QStringList &events);
    QString historyDir(const char *name) const;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outcomes_data();
    void outcomes();
    void fileAsWritten();
    void readBack();
    void tornLineAfterCrash();
    void unwritableFile();
    void windowNewestFirst();
};

void TstRunHistory::initTestCase()
{
    QVERIFY(m_dir.isValid());
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/measdefs.cfg")));
    loadMeasDefs();
}

void TstRunHistory::init()
{
    addLine("1", "S001", "cu-1.dat", "Cu", "K");
    addLine("2", "S002, pellet", "zn-2.dat", "Zn", "K");
    addLine("3", "S003", "pb \"thin\".dat", "Pb", "L3");
}

void TstRunHistory::cleanup()
{
    qDeleteAll(m_lines);
    m_lines.clear();
}

void TstRunHistory::addLine(const QString &holder, const QString &sample, const QString &file,
                            const QString &element, const QString &edge)
{
    auto *line = new ScheduleEdit;
    line->setValues({holder, sample, "", "", file, element, edge});
    m_lines << line;
}

QString TstRunHistory::historyDir(const char *name) const
{
    return m_dir.filePath(QString::fromLatin1(name) + "/data");
}

void TstRunHistory::play(RunHistory &history, const QStringList &events)
{
    Exec exec;
    history.setClock([this] { return m_now; });
    connect(&exec, &Exec::executing, &history,
            [this, &history](int idx) { history.lineBegun(m_lines.value(idx), idx); });
    connect(&exec, &Exec::lineEnded, &history, &RunHistory::noticedLineEnded);
    connect(&exec, &Exec::finished, &history, &RunHistory::noticedExecFinished);
    for (const QString &event : events) {
        const QStringList w = event.split(' ');
        m_now = runStart.addMSecs(qint64(w.at(0).toDouble() * 1000));
        if (w.at(1) == "begin")
            emit exec.executing(w.at(2).toInt());
        else if (w.at(1) == "ended")
            emit exec.lineEnded(w.at(2).toInt(), Exec::LineOutcome(w.at(3).toInt()));
        else
            emit exec.finished(true);
    }
}

void TstRunHistory::outcomes_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("records"); // "line outcome seconds"

    QTest::newRow("one start error and one stop")
        << QStringList {"0 begin 0",   "100 ended 0 0", "100 begin 1", "103 ended 1 1",
                        "104 begin 2", "150 ended 2 3", "150 finished"}
        << QStringList {"1 measured 100", "2 start error 4", "3 stopped 46"};
    QTest::newRow("holder error: the line goes on to its end")
        << QStringList {"0 begin 0", "5 ended 0 2", "300 begin 1", "400 ended 1 0", "400 finished"}
        << QStringList {"1 holder error 300", "2 measured 100"};
    QTest::newRow("the first outcome of a line is kept")
        << QStringList {"0 begin 0", "5 ended 0 1", "6 ended 0 4", "10 finished"}
        << QStringList {"1 start error 10"};
    QTest::newRow("program gone") << QStringList {"0 begin 0", "50 ended 0 4", "50 finished"}
                                  << QStringList {"1 program gone 50"};
    QTest::newRow("another line's outcome is not taken")
        << QStringList {"0 begin 1", "5 ended 0 1", "10 ended 1 0", "10 finished"}
        << QStringList {"2 measured 10"};
    QTest::newRow("skipped lines: numbers of the list")
        << QStringList {"0 begin 0", "10 ended 0 0", "10 begin 2", "20 ended 2 0", "20 finished"}
        << QStringList {"1 measured 10", "3 measured 10"};
    QTest::newRow("duration to a tenth of a second")
        << QStringList {"0 begin 0", "12.34 ended 0 0", "12.34 finished"}
        << QStringList {"1 measured 12.3"};
    QTest::newRow("line in progress at a crash: not written")
        << QStringList {"0 begin 0", "10 ended 0 0", "10 begin 1"} << QStringList {"1 measured 10"};
}

void TstRunHistory::outcomes()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, records);
    RunHistory history(historyDir(QTest::currentDataTag()));
    play(history, events);
    QStringList found;
    for (const RunHistory::Record &r : RunHistory::read(history.path()))
        found << QStringLiteral("%1 %2 %3")
                     .arg(r.line)
                     .arg(RunHistory::outcomeKey(r.outcome))
                     .arg(r.seconds);
    QCOMPARE(found, records);
}

// Quoted where the schedule file would quote; one header, then a line a record.
void TstRunHistory::fileAsWritten()
{
    RunHistory history(historyDir("file"));
    QCOMPARE(history.path(), historyDir("file") + "/history.csv");
    play(history,
         {"0 begin 0", "100 ended 0 0", "100 begin 1", "103 ended 1 1", "104 begin 2",
          "150 ended 2 3", "150 finished"});
    QFile file(history.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("run,start,end,line,holder,sample,file,element,edge,outcome,seconds\n"
                            "2024-05-01T22:00:00,2024-05-01T22:00:00,2024-05-01T22:01:40,1,1,S001,"
                            "cu-1.dat,Cu,K,measured,100.0\n"
                            "2024-05-01T22:00:00,2024-05-01T22:01:40,2024-05-01T22:01:44,2,2,"
                            "\"S002, pellet\",zn-2.dat,Zn,K,start error,4.0\n"
                            "2024-05-01T22:00:00,2024-05-01T22:01:44,2024-05-01T22:02:30,3,3,S003,"
                            "\"pb \"\"thin\"\".dat\",Pb,L3,stopped,46.0\n"));
}

// Every field back as it went in; the records of a run share its start.
void TstRunHistory::readBack()
{
    RunHistory history(historyDir("read"));
    QSignalSpy written(&history, &RunHistory::recordWritten);
    play(history,
         {"0 begin 0", "100 ended 0 0", "100 begin 1", "103 ended 1 1", "104 begin 2",
          "150 ended 2 3", "150 finished", "600 begin 0", "700 ended 0 0", "700 finished"});
    QCOMPARE(written.count(), 4);
    const QList<RunHistory::Record> records = RunHistory::read(history.path());
    QCOMPARE(records.size(), 4);
    const RunHistory::Record &r = records.at(1);
    QCOMPARE(r.run, runStart);
    QCOMPARE(r.start, runStart.addSecs(100));
    QCOMPARE(r.end, runStart.addSecs(104)); // the next line begins
    QCOMPARE(r.line, 2);
    QCOMPARE(r.holder, QStringLiteral("2"));
    QCOMPARE(r.sampleId, QStringLiteral("S002, pellet"));
    QCOMPARE(r.dataFile, QStringLiteral("zn-2.dat"));
    QCOMPARE(r.element, QStringLiteral("Zn"));
    QCOMPARE(r.edge, QStringLiteral("K"));
    QCOMPARE(r.outcome, Exec::StartFailed);
    QCOMPARE(records.at(2).dataFile, QStringLiteral("pb \"thin\".dat"));
    QCOMPARE(records.at(2).run, runStart);
    QCOMPARE(records.at(3).run, runStart.addSecs(600));
}

// A write cut short leaves a torn line: it is passed over, and the next
// record starts on a line of its own.
void TstRunHistory::tornLineAfterCrash()
{
    RunHistory history(historyDir("torn"));
    play(history, {"0 begin 0", "10 ended 0 0", "10 finished"});
    QFile file(history.path());
    QVERIFY(file.open(QIODevice::Append));
    file.write("2024-05-01T22:00:10,2024-05-01T22:00:10,2024-05-");
    file.close();
    RunHistory after(historyDir("torn"));
    play(after, {"20 begin 1", "30 ended 1 0", "30 finished"});
    QStringList lines;
    for (const RunHistory::Record &r : RunHistory::read(history.path()))
        lines << QString::number(r.line);
    QCOMPARE(lines, QStringList({"1", "2"}));
}

void TstRunHistory::unwritableFile()
{
    // A file where the directory should be.
    const QString dir = m_dir.filePath(QStringLiteral("blocked"));
    QFile blocker(dir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RunHistory history(dir);
    QSignalSpy failed(&history, &RunHistory::writeFailed);
    play(history, {"0 begin 0", "10 ended 0 0", "10 begin 1", "20 ended 1 0", "20 finished"});
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("Can't write the run history [%1/history.csv]").arg(dir));
}

void TstRunHistory::windowNewestFirst()
{
    RunHistory history(historyDir("window"));
    play(history,
         {"0 begin 0", "100 ended 0 0", "100 begin 1", "103 ended 1 1", "104 begin 2",
          "150 ended 2 3", "150 finished", "600 begin 1", "700 ended 1 0", "700 begin 2",
          "760 ended 2 0", "760 finished"});
    HistoryWindow window(history.path());
    QVERIFY(!window.table());
    window.show();
    QTableWidget *table = window.table();
    QVERIFY(table);
    const auto column = [table](int c) {
        QStringList cells;
        for (int row = 0; row < table->rowCount(); row++)
            cells << table->item(row, c)->text();
        return cells;
    };
    QCOMPARE(column(2), QStringList({"3", "2", "3", "2", "1"}));
    QCOMPARE(column(8),
             QStringList({"measured", "measured", "stopped", "start error", "measured"}));
    QCOMPARE(column(0).first(), QStringLiteral("2024-05-01 22:11:40"));
    QCOMPARE(column(9).first(), QStringLiteral("0:01:00"));

    window.lastRunOnly()->setChecked(true);
    QCOMPARE(column(2), QStringList({"3", "2"}));

    // A new run appears when the window reloads; the filter follows it.
    connect(&history, &RunHistory::recordWritten, &window, &HistoryWindow::reload);
    play(history, {"900 begin 0", "910 ended 0 4", "910 finished"});
    QCOMPARE(column(8), QStringList({"program gone"}));
    window.lastRunOnly()->setChecked(false);
    QCOMPARE(table->rowCount(), 6);
}

QTEST_MAIN(TstRunHistory)
#include "tst_runhistory.moc"
