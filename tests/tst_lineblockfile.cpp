#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"

#include <QTest>

// What a schedule line puts into a block-definition file: the set in use
// from the line's fields, the other set with the count and times it keeps.
class TstLineBlockFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contentOfLine_data();
    void contentOfLine();
};

void TstLineBlockFile::initTestCase()
{
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/tests/data/schedule.cfg")));
    loadMeasDefs();
}

void TstLineBlockFile::contentOfLine_data()
{
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("quickCount");
    QTest::addColumn<QList<double>>("quickTimes");
    QTest::addColumn<int>("stepCount");
    QTest::addColumn<QList<double>>("stepTimes");

    // Both sets show two blocks; the set not in use keeps its own count and times.
    QTest::newRow("quick") << 0 << 2 << QList<double> {5, 7} << 4 << QList<double> {1, 1};
    QTest::newRow("step") << 1 << 1 << QList<double> {300, 300} << 2 << QList<double> {5, 7};
}

void TstLineBlockFile::contentOfLine()
{
    QFETCH(int, scanType);
    QFETCH(int, quickCount);
    QFETCH(QList<double>, quickTimes);
    QFETCH(int, stepCount);
    QFETCH(QList<double>, stepTimes);
    ScheduleEdit line;
    line.ScanType->setCurrentIndex(scanType);
    line.BlockCount->setValue(2);
    line.MeasTimes->setText(QStringLiteral("5, 7"));
    line.BlockUnit->setCurrentIndex(1);

    const BlockFile::Content content = line.blockFileContent();
    QCOMPARE(content.unit, 1);
    QCOMPARE(content.stepInUse, scanType == 1);
    QCOMPARE(content.quick.count, quickCount);
    QCOMPARE(content.quick.times, quickTimes);
    QCOMPARE(content.step.count, stepCount);
    QCOMPARE(content.step.times, stepTimes);
    QCOMPARE(content.quick.positions.size(), 3);
    QCOMPARE(content.step.positions.size(), 3);
    QCOMPARE(content.quick.positions.first(), line.quickSet->nodes.at(0)->position());
}

QTEST_MAIN(TstLineBlockFile)
#include "tst_lineblockfile.moc"
