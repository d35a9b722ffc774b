/*
 * Writes block definitions to files in a temporary directory and compares the bytes, then reads
 * small hand-made files and compares the start position that comes back. The cases are rows of the
 * _data functions, which Qt Test runs through the test function of the same name one at a time.
 * The rows share m_dir and reuse its file names, so a file must be replaced whole by the next row.
 */
#include "TestHarness.h"

#include "schedule/BlockFile.h"
#include "xray/Units.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Block-definition files as plain data: the records written and the
// positions read back in eV.
class TstBlockFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase();
    void written_data();
    void written();
    void unwritable();
    void positionsRead_data();
    void positionsRead();
};

// Qt Test runs this once before the cases. unwritable() depends on it: its expected debug message
// would not come with the diagnostics off.
void TstBlockFile::initTestCase()
{
    // The file diagnostics that the cases expect.
    Harness::showDiagnostics();
}

namespace {

// There is one start more than there are point counts and times: the last start is the end of the
// last block, written with zeros in place of both, as in "QB 2 9.5 0 0".
const BlockFile::Records quickRecords = {2, {8.5, 9, 9.5}, {100, 100}, {10, 20}};
const BlockFile::Records stepRecords = {3, {8.6, 8.9, 9.1, 9.7}, {10, 30, 20}, {1, 2, 3}};

} // namespace

void TstBlockFile::written_data()
{
    QTest::addColumn<bool>("stepInUse");
    QTest::addColumn<int>("quickCount");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray quick = "QB 0 8.5 100 10\nQB 1 9 100 20\nQB 2 9.5 0 0\n";
    const QByteArray step = "SB 0 8.6 10 1\nSB 1 8.9 30 2\nSB 2 9.1 20 3\nSB 3 9.7 0 0\n";
    // "B" repeats the records of the set in use.
    const QByteArray quickInUse = QByteArray(quick).replace("QB", "B");
    const QByteArray stepInUse = QByteArray(step).replace("SB", "B");
    QTest::newRow("quick in use") << false << 2
                                  << "N 2\nU 1\n" + quickInUse + "QN 2\n" + quick + "SN 3\n" + step;
    QTest::newRow("step in use") << true << 2
                                 << "N 3\nU 1\n" + stepInUse + "QN 2\n" + quick + "SN 3\n" + step;
    // A count record says the count kept for the set, whatever records follow.
    QTest::newRow("count apart from the records")
        << true << 1 << "N 3\nU 1\n" + stepInUse + "QN 1\n" + quick + "SN 3\n" + step;
}

void TstBlockFile::written()
{
    QFETCH(bool, stepInUse);
    QFETCH(int, quickCount);
    QFETCH(QByteArray, expected);
    BlockFile::Content content;
    content.unit = UnitKeV;
    content.stepInUse = stepInUse;
    content.quick = quickRecords;
    // Overrides the count without touching the lists. With 1 the file says "QN 1" yet still holds
    // three QB lines, so the lists decide how many lines are written.
    content.quick.count = quickCount;
    content.step = stepRecords;
    const QString path = m_dir.filePath(QStringLiteral("written.prm"));
    QVERIFY(BlockFile::write(path, content));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

void TstBlockFile::unwritable()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/dir/b.prm"));
    // Has to precede the write; Qt Test fails the case if the announced message does not arrive.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't write block-file \"%1\"").arg(path)));
    QVERIFY(!BlockFile::write(path, {}));
    QVERIFY(!QFile::exists(path));
}

void TstBlockFile::positionsRead_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("energy"); // eV, Cu K edge at 8978.9 eV, Si(111)

    // Offsets count from the edge: R-100 in eV and r-0.1 in keV both mean 8978.9 - 100 = 8878.9
    // eV.
    QTest::newRow("eV relative") << "U 0\nQB 0 R-100 5 1" << true << 8878.9;
    QTest::newRow("eV absolute") << "U 0\nQB 0 8800 5 1" << false << 8800.0;
    QTest::newRow("keV relative") << "U 1\nQB 0 r-0.1 5 1" << true << 8878.9;
    QTest::newRow("keV absolute") << "U 1\nQB 0 8.8 5 1" << false << 8800.0;
    // An offset of a wavelength or an angle means one energy, as typed into a node.
    QTest::newRow("A relative") << "U 2\nQB 0 R-0.01 5 1" << false << 9044.399255479722;
    QTest::newRow("deg relative") << "U 3\nQB 0 R0.5 5 1" << false << 8645.023725452102;
    QTest::newRow("deg absolute") << "U 3\nQB 0 12.7 5 1" << false << 8993.040907208691;
}

void TstBlockFile::positionsRead()
{
    QFETCH(QString, records);
    QFETCH(bool, relative);
    QFETCH(double, energy);
    const QString path = m_dir.filePath(QStringLiteral("read.prm"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(records.toUtf8());
    file.close();
    const double edge = 8978.9;
    BlockFile::Data data;
    QVERIFY(BlockFile::read(path, {edge, 3.13553, 10}, &data));
    // Guards the first() below, which must not be called on an empty list.
    QCOMPARE(data.quick.starts.size(), 1);
    const QString start = data.quick.starts.first();
    QCOMPARE(Units::isRelative(start), relative);
    // A relative start comes back as R and an offset in eV, whatever unit the file used, so
    // dropping the first letter leaves the number to add to the edge.
    const double eV = relative ? edge + start.mid(1).toDouble() : start.toDouble();
    QVERIFY2(qAbs(eV - energy) < 1e-9, qPrintable(start));
}

QTEST_GUILESS_MAIN(TstBlockFile)
#include "tst_blockfile.moc"
