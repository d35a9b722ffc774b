/*
 * Each tested slot with a matching _data function runs once for each row of that table, while the
 * others run once. The lines under test are built from text items by fromItems or field by field,
 * then handed to toItems, ChangeRules, LineDuration or the block file helpers, and the outcome is
 * compared with written-out values. Qt Test calls initTestCase before the other slots, so the
 * definitions it loads are in place for all of them. The slots share nothing else that changes, so
 * a row can run alone.
 */
#include "exec/ChangeRules.h"
#include "exec/LineDuration.h"
#include "schedule/ScheduleLine.h"
#include "ScheduleFixture.h"

#include <QTemporaryDir>
#include <QTest>

// A schedule line as a value, without a widget: its text form and what the
// engine's rules and the planner's durations read of it.
class TstScheduleLine : public QObject
{
    Q_OBJECT

private:
    // Holds line.cfg, the file initTestCase has the definitions loaded through; the directory goes
    // away with the test object.
    QTemporaryDir m_dir;

private slots:
    void initTestCase();

    void textForm_data();
    void textForm();
    void shortItemsKeepTheRest();
    void changes_data();
    void changes();
    void durations_data();
    void durations();
    void blockFileContent();
    void countsAfterFile_data();
    void countsAfterFile();
};

namespace {

// One block in eV, with its text fields and numbers set to agree. The range is divided by the
// points, so points must not be 0: 8800 to 8900 in 100 points gives a step of 1.
ScheduleLine::Block block(double startEv, double endEv, int points)
{
    ScheduleLine::Block b;
    b.startText = QString::number(startEv);
    b.pointsText = QString::number(points);
    b.deltaText = QString::number((endEv - startEv) / points);
    b.start = b.startEv = startEv;
    b.end = b.endEv = endEv;
    b.points = points;
    return b;
}

// A line that differs from another only by the three values the rows of changes_data vary. Its
// single block spans 1000 eV in 100 points, a step of 10, wherever it starts.
ScheduleLine lineAt(const QString &holder, const QString &element, double startEv)
{
    ScheduleLine line = ScheduleLine::fromItems({holder, "S", "", "", "a.dat", element, "K"});
    // The seven items end before any block, so the block is put in here; its start is what the
    // energy rule compares.
    line.blocks = {block(startEv, startEv + 1000, 100)};
    return line;
}

} // namespace

void TstScheduleLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The one crystal defined, Si(111), is also the one the items in this file name.
    QVERIFY(ScheduleFixture::loadDefs(m_dir.filePath(QStringLiteral("line.cfg")),
                                      "Crystal Si(111) 3.13553 4000 22000 Si111\n"));
}

// Each row after the first changes step in one place, so a failure points to that item.
void TstScheduleLine::textForm_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("written");

    // Eighteen items describe the line, then each block adds three: start, points and step. The
    // blocks join up: 7000 + 10 x 1 = 7010, where the second starts.
    const QStringList step = {"7", "S007",    "Fe foil", "Fe ref", "fe.dat", "Fe",    "K",  "Y",
                              "N", "Si(111)", "Step",    "Fluo",   "User",   "XANES", "",   "1,2",
                              "2", "eV",      "7000",    "10",     "1",      "7010",  "20", "0.5"};
    QTest::newRow("a step line with its blocks, as written") << step << step;
    QStringList number = step;
    number[5] = "26";
    QTest::newRow("an atomic number is written as its symbol") << number << step;
    QStringList guessed = step;
    // Item 6 is the edge; for Fe with these blocks the unknown Q comes back as K.
    guessed[6] = "Q";
    QTest::newRow("an edge no table holds is written as the one it resolves to") << guessed << step;
    QStringList unknown = step;
    // Item 7 was Y; an unknown word turns into the list's first choice, "-", and does not fall
    // back to Y.
    unknown[7] = "maybe";
    QStringList first = step;
    first[7] = "-";
    QTest::newRow("a choice no list holds is the list's first") << unknown << first;
    // 23 of the 24 items: the second block has its start and points but no step, and writing must
    // not add one.
    QStringList shortBlock = step.mid(0, 23);
    QTest::newRow("a short last block keeps its short form") << shortBlock << shortBlock;
}

void TstScheduleLine::textForm()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, written);
    QCOMPARE(ScheduleLine::fromItems(items).toItems(), written);
}

// Given a base, fromItems takes from it what the items do not reach: three items come from the new
// list, the rest of the description from base.
void TstScheduleLine::shortItemsKeepTheRest()
{
    ScheduleLine base = ScheduleLine::fromItems(
        {"1",    "S1",   "c",     "r",     "a.dat", "Cu", "K",   "Y",   "N",  "Si(111)", "Step",
         "Fluo", "User", "EXAFS", "b.prm", "3,3",   "2",  "keV", "8.9", "10", "0.1"});
    // The execute flag is checked by itself below; set to false here, it must come over from base.
    base.exec = false;
    const ScheduleLine line = ScheduleLine::fromItems({"12", "ID-5", "powder"}, base);
    QCOMPARE(line.toItems().mid(0, 3), QStringList({"12", "ID-5", "powder"}));
    // Items 3 to 17, the last before the first block's start at item 18.
    QCOMPARE(line.toItems().mid(3, 15), base.toItems().mid(3, 15));
    QVERIFY(!line.exec);
    QVERIFY(line.blocks.isEmpty()); // blocks are the items' own
    // Serving as the base must leave the base as it was, its own block included.
    QCOMPARE(base.blocks.size(), 1);
    QCOMPARE(base.blocks.at(0).points, 10);
}

// Each row is compared with holder 1, Cu, start 8800. Rows after the first vary at most one of the
// three, so the expected letter belongs to that one alone.
void TstScheduleLine::changes_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("element");
    QTest::addColumn<double>("startEv");
    QTest::addColumn<QString>("changes"); // g(as) e(nergy) h(older)

    // The setting equals the earlier one, so all three changes come from there being no line
    // before it.
    QTest::newRow("the run's first line changes everything") << true << "1"
                                                             << "Cu" << 8800.0 << "geh";
    QTest::newRow("the same setting changes nothing") << false << "1"
                                                      << "Cu" << 8800.0 << "";
    // Holders are compared as text: as numbers, 01 and 1 would be equal and no change would be
    // found.
    QTest::newRow("\"03\" is another holder than \"3\"") << false << "01"
                                                         << "Cu" << 8800.0 << "h";
    // Half an eV is enough to count as another start.
    QTest::newRow("another start moves the monochromator") << false << "1"
                                                           << "Cu" << 8800.5 << "e";
    // The start stays at 8800, so the energy does not change although the element does.
    QTest::newRow("another element changes the gas") << false << "1"
                                                     << "Zn" << 8800.0 << "g";
}

void TstScheduleLine::changes()
{
    QFETCH(bool, first);
    QFETCH(QString, holder);
    QFETCH(QString, element);
    QFETCH(double, startEv);
    QFETCH(QString, changes);
    // The start is kept as text in keV, 8800 eV giving "8.8", and the element as its atomic
    // number, 29 for Cu.
    const ChangeRules::Setting before = ChangeRules::settingOf(lineAt("1", "Cu", 8800));
    QCOMPARE(before.startKeV, QStringLiteral("8.8"));
    QCOMPARE(before.z, 29);
    const ChangeRules::Setting cur = ChangeRules::settingOf(lineAt(holder, element, startEv));
    // A null previous setting stands for the start of a run.
    const ChangeRules::Changes c = ChangeRules::between(cur, first ? nullptr : &before, false);
    // Letters are added in the order g, e, h, so the table has to spell its expectations in that
    // order too.
    QString found;
    if (c.gas)
        found += 'g';
    if (c.energy)
        found += 'e';
    if (c.holder)
        found += 'h';
    QCOMPARE(found, changes);
    QVERIFY(!c.optics); // no optics mode is configured
}

// The numbers are indexes. Scan type 0 is quick and 1 is step; setup 0 is standard, 1 a block file
// and 2 own blocks; standard type 0 is XAFS and 1 XANES.
void TstScheduleLine::durations_data()
{
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("stdType");
    QTest::addColumn<int>("dark");
    QTest::addColumn<double>("measurement");
    QTest::addColumn<double>("darkSeconds");

    // Times "2, 3"; own blocks of 100 and 40 points.
    QTest::newRow("quick scan: its first time") << 0 << 2 << 0 << 0 << 2.0 << 0.0;
    // Two times serve four blocks, the last one repeating: 50 x (2 + 3 + 3 + 3) = 550 seconds.
    QTest::newRow("step, standard XAFS: 4 blocks of 50 points")
        << 1 << 0 << 0 << 0 << 50.0 * (2 + 3 + 3 + 3) << 0.0;
    QTest::newRow("step, standard XANES: 3 blocks of 50 points")
        << 1 << 0 << 1 << 0 << 50.0 * (2 + 3 + 3) << 0.0;
    // Here each block has a time of its own: 2 x 100 + 3 x 40 = 320 seconds, which the block file
    // row expects as well.
    QTest::newRow("step, own blocks: time x points of each")
        << 1 << 2 << 0 << 0 << 2.0 * 100 + 3.0 * 40 << 0.0;
    QTest::newRow("step, block file: as own blocks") << 1 << 1 << 0 << 0 << 320.0 << 0.0;
    QTest::newRow("dark in any case") << 0 << 2 << 0 << 1 << 2.0 << 10.0;
    QTest::newRow("dark only when asked: none") << 0 << 2 << 0 << 2 << 2.0 << 0.0;
}

void TstScheduleLine::durations()
{
    QFETCH(int, scanType);
    QFETCH(int, setup);
    QFETCH(int, stdType);
    QFETCH(int, dark);
    QFETCH(double, measurement);
    QFETCH(double, darkSeconds);
    ScheduleLine line;
    line.scanType = scanType;
    line.blockSetup = setup;
    line.stdType = stdType;
    line.dark = dark;
    line.measTimes = QStringLiteral("2, 3");
    // Present in every row, so the standard rows also show that a line's own blocks are left out
    // of their sum.
    line.blocks = {block(8800, 8900, 100), block(8900, 9000, 40)};
    line.blockCount = 2;
    QCOMPARE(LineDuration::kindOf(line), scanType == 1 ? LineDuration::Step : LineDuration::Quick);
    QCOMPARE(LineDuration::measurementSeconds(line), measurement);
    QCOMPARE(LineDuration::darkSeconds(line), darkSeconds);
}

void TstScheduleLine::blockFileContent()
{
    // A set is its block count, its times as text, the positions and the points; n blocks shown
    // have n + 1 positions.
    const ScheduleLine::FileSet quick {1, "300", {8800, 9900}, {1100}};
    // The step set keeps 4 blocks but shows 2.
    const ScheduleLine::FileSet step {4, "1, 2, 5", {8700, 8900, 9000}, {20, 40}};
    const BlockFile::Content content = ScheduleLine::fileContent(1, true, quick, step);
    QCOMPARE(content.unit, 1);
    QVERIFY(content.stepInUse);
    QCOMPARE(content.quick.count, 1);
    QCOMPARE(content.quick.times, QList<double>({300}));
    // The count kept is written, not the two blocks shown, so 4 survives.
    QCOMPARE(content.step.count, 4);
    QCOMPARE(content.step.positions, QList<double>({8700, 8900, 9000}));
    QCOMPARE(content.step.points, QList<int>({20, 40}));
    QCOMPARE(content.step.times, QList<double>({1, 2})); // one a block shown
}

void TstScheduleLine::countsAfterFile_data()
{
    QTest::addColumn<bool>("hasStepCount");
    QTest::addColumn<QStringList>("stepTimes");
    QTest::addColumn<int>("stepCount");
    QTest::addColumn<QString>("times");

    QTest::newRow("count and times from the file")
        << true << QStringList {"1", "2", "3", "9"} << 3 << "1, 2, 3";
    // The file's times are cut to the count in force: with 2 kept, "1, 2" remains of four times.
    QTest::newRow("the kept count takes the file's times")
        << false << QStringList {"1", "2", "3", "9"} << 2 << "1, 2";
    // The count rises to 3, yet the two kept times stay as they were, with none added.
    QTest::newRow("no times in the file: the kept ones") << true << QStringList() << 3 << "5, 5";
}

void TstScheduleLine::countsAfterFile()
{
    QFETCH(bool, hasStepCount);
    QFETCH(QStringList, stepTimes);
    QFETCH(int, stepCount);
    QFETCH(QString, times);
    BlockFile::Data data;
    data.hasStepCount = hasStepCount;
    // Set in every row, so the row without a count shows that the flag decides and not this
    // number.
    data.stepCount = 3;
    data.step.times = stepTimes;
    // The counts kept before the file is read: one quick block with "300", two step blocks with
    // "5, 5".
    const ScheduleLine::SetCounts counts = ScheduleLine::afterFile({1, "300", 2, "5, 5"}, data);
    QCOMPARE(counts.stepCount, stepCount);
    QCOMPARE(counts.stepTimes, times);
    // The quick set, of which the file says nothing, keeps its own.
    QCOMPARE(counts.quickCount, 1);
    QCOMPARE(counts.quickTimes, QStringLiteral("300"));
}

QTEST_MAIN(TstScheduleLine)
#include "tst_scheduleline.moc"
