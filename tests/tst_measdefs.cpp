/*
 * Checks the tables that loadMeasDefs builds from the global config, and the lookup functions over
 * them. Apart from sampleConfiguration, the tests pass a few configuration lines to load, which
 * writes them to a file, reads it into an emptied config and rebuilds the tables; the test then
 * compares the global tables with what those lines should give. The tables outlive a test, so one
 * that looks at them has to load its own lines first.
 */
#include "app/Config.h"
#include "app/MeasDefs.h"
#include "xray/XrayDataBase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The choice lists and translation tables built from the configuration.
class TstMeasDefs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    void load(const QByteArray &content);

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sampleConfiguration();
    void choiceLists_data();
    void choiceLists();
    void trailingBlankGivesEmptyKey();
    void crystalTable();
    void measModeCodes_data();
    void measModeCodes();
    void opticsRanges();
    void defaultRange_data();
    void defaultRange();
    void nothingConfigured();
};

// The file is closed before readFile opens it, so that buffered bytes are on disk. config is
// cleared so that the previous test's entries don't stand beside the new ones, and loadMeasDefs
// comes last because it works on what config holds by then.
void TstMeasDefs::load(const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("defs.cfg"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("can't write fixture");
    f.write(content);
    f.close();
    config.clear();
    QVERIFY(config.readFile(path));
    loadMeasDefs();
}

void TstMeasDefs::sampleConfiguration()
{
    // The sample includes its definitions relative to the project root.
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral(ORVIDIAN_SOURCE_DIR)));
    config.clear();
    const bool read = config.readFile(QStringLiteral("config/orvidian.cfg"));
    // The working directory goes back before read is checked: a failing QVERIFY returns at once
    // and would leave the later tests in the source tree.
    QDir::setCurrent(oldCwd);
    QVERIFY(read);
    loadMeasDefs();

    QCOMPARE(xrayDataBase.atomOf(QStringLiteral("Cu")).z, 29);
    QCOMPARE(darkDefs.names, QStringList({"-", "Y", "N"}));
    QCOMPARE(tuneDefs.names, QStringList({"-", "Y", "N"}));
    QCOMPARE(scanTypeDefs.names, QStringList({"Quick", "Step"}));
    QCOMPARE(measModeDefs.matchKeys[1], QStringList({"FLUO", "F", "FLUORESCENCE"}));
    QCOMPARE(blkSetupDefs.names, QStringList({"Standard", "File", "User"}));
    QCOMPARE(stdTypeDefs.names, QStringList({"XAFS", "XANES", "EXAFS"}));

    QCOMPARE(crystals.size(), 2);
    QCOMPARE(crystals[0].aliases, QStringList({"Si111", "111", "Si(111)"}));
    QCOMPARE(crystals[1].d, 1.63742);
    QCOMPARE(maxCrystalE, 37000.0);
    QCOMPARE(measModeCode(1, 0), 1);
    QCOMPARE(measModeCode(1, 1), 2);

    // The old hutch's optics range sits in a comment block and does not count.
    QCOMPARE(opticsModes.size(), 3);
    QCOMPARE(defaultOpticsMode, 1);
    const double cuK = xrayDataBase.atomOf(QStringLiteral("Cu")).edges[0].energy * 1000;
    QCOMPARE(opticsModeIndex(cuK), 0);
    QCOMPARE(opticsModes[opticsModeIndex(cuK)].modeNames, QStringList({"M1", "M2"}));
    QCOMPARE(opticsModeIndex(50000), 1);
}

void TstMeasDefs::choiceLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");

    QTest::newRow("short key") << "q" << 0 << true;
    QTest::newRow("name lower case") << "quick" << 0 << true;
    QTest::newRow("name upper case") << "QUICK" << 0 << true;
    QTest::newRow("name as written") << "Step" << 1 << true;
    QTest::newRow("further key") << "s" << 1 << true;
    // A key has to match whole: "Qu" begins both Quick and QUICK and is still not found. A miss
    // returns 0, the same as a hit on the first entry, so the flag alone tells them apart.
    QTest::newRow("part of a key") << "Qu" << 0 << false;
    QTest::newRow("no match") << "x" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
}

void TstMeasDefs::choiceLists()
{
    QFETCH(QString, text);
    load("SCAN_TYPE Quick QUICK Q\nSCAN_TYPE Step STEP S\n");

    QComboBox combo;
    combo.addItems(scanTypeDefs.names);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QStringLiteral("Quick"));
    QCOMPARE(combo.itemText(1), QStringLiteral("Step"));

    QFETCH(bool, found);
    bool flag = !found; // must be written either way
    QTEST(scanTypeDefs.indexOf(text, &flag), "index");
    QCOMPARE(flag, found);
    QTEST(scanTypeDefs.indexOf(text), "index"); // the flag is optional
}

void TstMeasDefs::trailingBlankGivesEmptyKey()
{
    // The blank before # leaves an empty key behind YES, so empty text finds entry 0 here, unlike
    // in choiceLists, whose lines have no such blank. The bare DARK line still makes an entry,
    // with an empty name and no keys. The quotes keep "No tune" together as one name.
    load("DARK Y YES # dark current first\nDARK\nTUNE \"No tune\" none\n");
    QCOMPARE(darkDefs.names, QStringList({"Y", ""}));
    QCOMPARE(darkDefs.matchKeys[0], QStringList({"Y", "YES", ""}));
    QCOMPARE(darkDefs.matchKeys[1], QStringList());
    bool found = false;
    QCOMPARE(darkDefs.indexOf(QString(), &found), 0);
    QVERIFY(found);
    QCOMPARE(tuneDefs.names, QStringList({"No tune"}));
    QCOMPARE(tuneDefs.indexOf(QStringLiteral("no TUNE")), 0);
}

void TstMeasDefs::crystalTable()
{
    // The words after the two limits become aliases, with the name itself appended last. A limit
    // that is no number, the x here, is read as 0, and the blank before # adds an empty alias.
    load("Crystal Si(111) 3.13553 4000 20000 Si111\n"
         "crystal Si(311) 1.63742 7500 37000 Si311 311\n"
         "Crystal Ge(111) 3.26 x 9000 Ge111 # no lower limit\n");
    QCOMPARE(crystals.size(), 3);
    QCOMPARE(crystals[0].name, QStringLiteral("Si(111)"));
    QCOMPARE(crystals[0].d, 3.13553);
    QCOMPARE(crystals[0].minE, 4000.0);
    QCOMPARE(crystals[0].maxE, 20000.0);
    QCOMPARE(crystals[0].aliases, QStringList({"Si111", "Si(111)"}));
    QCOMPARE(crystals[1].aliases, QStringList({"Si311", "311", "Si(311)"}));
    QCOMPARE(crystals[2].minE, 0.0);
    QCOMPARE(crystals[2].aliases, QStringList({"Ge111", "", "Ge(111)"}));
    // The largest of 20000, 37000 and 9000. It stands in the middle line, so taking the first or
    // last crystal's limit would fail here.
    QCOMPARE(maxCrystalE, 37000.0);

    QCOMPARE(crystalIndexOf(QStringLiteral("Si(111)")), 0);
    QCOMPARE(crystalIndexOf(QStringLiteral("Si111")), 0);
    QCOMPARE(crystalIndexOf(QStringLiteral("311")), 1);
    QCOMPARE(crystalIndexOf(QStringLiteral("si(111)")), -1); // case-sensitive
    QCOMPARE(crystalIndexOf(QStringLiteral("Si")), -1);
}

void TstMeasDefs::measModeCodes_data()
{
    QTest::addColumn<int>("measMode");
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("code");

    // The scan type picks the table, Q_MEAS_MODE for 0 and S_MEAS_MODE for 1, and the first line
    // there whose kind is measMode gives the code. Another scan type, or a mode no line has, gives
    // 0, which is here also the configured code of quick trans.
    QTest::newRow("quick trans") << 0 << 0 << 0;
    QTest::newRow("quick fluo") << 1 << 0 << 1;
    QTest::newRow("step trans") << 0 << 1 << 2;
    QTest::newRow("step fluo") << 1 << 1 << 3;
    QTest::newRow("other scan type") << 0 << 2 << 0;
    QTest::newRow("negative scan type") << 1 << -1 << 0;
    QTest::newRow("unknown mode") << 2 << 0 << 0;
}

void TstMeasDefs::measModeCodes()
{
    // "fluo" is not a fluorescence kind (case-sensitive) and its code is shadowed
    // by the transmission line before it; the later "1" line still counts.
    load("Q_MEAS_MODE Trans 0\nQ_MEAS_MODE Fluo 1\nQ_MEAS_MODE fluo 7\nQ_MEAS_MODE 1 8\n"
         "S_MEAS_MODE T 2\nS_MEAS_MODE F 3\nS_MEAS_MODE 0 9\n");
    QCOMPARE(qMeasModes.size(), 4);
    QCOMPARE(qMeasModes[2].kind, 0);
    QCOMPARE(qMeasModes[3].kind, 1);
    QCOMPARE(sMeasModes.size(), 3);
    QFETCH(int, measMode);
    QFETCH(int, scanType);
    QTEST(measModeCode(measMode, scanType), "code");
}

void TstMeasDefs::opticsRanges()
{
    // The first line has its limits in descending order, and they are stored as 8000 to 20000. The
    // quoted empty name in the second is dropped. DefaultOpticsMode counts the table's entries
    // from 0, so 2 means the third line, not the one that begins with 2.
    load("OpticsMode 2 20000 8000 A B\n"
         "OpticsMode 3 4000 8000 C \"\" D # below the first\n"
         "OpticsMode 4 30000 40000\n"
         "DefaultOpticsMode 2\n");
    QCOMPARE(opticsModes.size(), 3);
    QCOMPARE(opticsModes[0].minE, 8000.0);
    QCOMPARE(opticsModes[0].maxE, 20000.0);
    QCOMPARE(opticsModes[0].modeNames, QStringList({"A", "B"}));
    QCOMPARE(opticsModes[1].modeNames, QStringList({"C", "D"}));
    QVERIFY(opticsModes[2].modeNames.isEmpty());

    QCOMPARE(opticsModeIndex(10000), 0);
    QCOMPARE(opticsModeIndex(20000), 0);
    QCOMPARE(opticsModeIndex(8000), 0); // the first range holding it
    QCOMPARE(opticsModeIndex(7999), 1);
    QCOMPARE(opticsModeIndex(25000), 2); // no range: the default
    QCOMPARE(opticsModeIndex(-1000), 2);
}

void TstMeasDefs::defaultRange_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("index");

    // defaultRange loads two ranges, so 0 and 1 are the valid indexes; 5, 2, -1 and x fall back to
    // 0.
    QTest::newRow("in range") << QByteArray("DefaultOpticsMode 1\n") << 1;
    QTest::newRow("beyond the table") << QByteArray("DefaultOpticsMode 5\n") << 0;
    QTest::newRow("just beyond") << QByteArray("DefaultOpticsMode 2\n") << 0;
    QTest::newRow("negative") << QByteArray("DefaultOpticsMode -1\n") << 0;
    QTest::newRow("not a number") << QByteArray("DefaultOpticsMode x\n") << 0;
    QTest::newRow("absent") << QByteArray() << 0;
    QTest::newRow("last line wins")
        << QByteArray("DefaultOpticsMode 0\ndefaultopticsmode 1\n") << 1;
}

void TstMeasDefs::defaultRange()
{
    QFETCH(QByteArray, line);
    load("OpticsMode 1 4000 9000 M1\nOpticsMode 2 9000 18000 M2\n" + line);
    QTEST(defaultOpticsMode, "index");
}

void TstMeasDefs::nothingConfigured()
{
    // This first load leaves one crystal with an upper limit of 20000 in the tables, so the checks
    // after the second show that a reload replaces the old content and takes maxCrystalE back to
    // 0.
    load("Crystal Si(111) 3.13553 4000 20000\n");
    load("VARLO_PORT 6057\nDefaultOpticsMode 0\n");
    QVERIFY(crystals.isEmpty());
    QCOMPARE(maxCrystalE, 0.0);
    QVERIFY(darkDefs.names.isEmpty());
    QVERIFY(scanTypeDefs.matchKeys.isEmpty());
    bool found = true;
    QCOMPARE(measModeDefs.indexOf(QStringLiteral("Trans"), &found), 0);
    QVERIFY(!found);
    QCOMPARE(measModeCode(0, 0), 0);
    QCOMPARE(measModeCode(1, 1), 0);
    QVERIFY(opticsModes.isEmpty());
    QCOMPARE(defaultOpticsMode, 0);
    QCOMPARE(opticsModeIndex(9000), -1); // no optics mode to name
}

QTEST_MAIN(TstMeasDefs)
#include "tst_measdefs.moc"
