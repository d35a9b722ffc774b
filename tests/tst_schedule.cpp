/*
 * Tests the widget that edits one line of a measurement schedule: a case typically builds a
 * ScheduleEdit, changes its fields, its text items or its block file, and compares what the line
 * then holds, shows, logs or writes. Qt Test calls the private slots in the order they are
 * declared and feeds a slot with the rows of the slot of the same name ending in _data. The cases
 * share the global config and the tables loaded from it, so a case that replaces them has to load
 * the fixture again before it can fail. Two temporary directories serve as HOME and as the working
 * directory until the last case has run. Numbers in the expected texts rest on the edge energies
 * of Cu and Fe, with relative positions counted from the edge.
 */
#include "TestHarness.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/Blocks.h"
#include "schedule/ScheduleCsv.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"
#include "app/Startup.h"
#include "widgets/FieldFrame.h"
#include "widgets/FileSelectDialog.h"
#include "xray/Units.h"
#include "xray/XrayDataBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#ifdef Q_OS_UNIX
#include <csignal>
#include <memory>
#include <sys/resource.h>
#endif

namespace {

// How a line's errors or warnings button shows that it has some.
const QString markSheet = QStringLiteral("background-color: rgb(255, 192, 192);");

} // namespace

// Schedule lines: defaults, scan-type and setup switches, the text form, the
// checks and block-definition files.
class TstSchedule : public QObject
{
    Q_OBJECT

private:
    // Stands in for the home directory during the run, so that paths with a tilde and the start
    // directory of the file dialogs do not depend on the account that runs the tests.
    QTemporaryDir m_home;
    // Holds the files that the cases write and is also the working directory, against which
    // relative names are resolved. QTemporaryDir removes it with its contents when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QString m_oldCwd;
    // Filled once by initTestCase from the X-ray data base, which keeps energies in keV; the
    // factor 1000 there turns them into eV. The expected positions are built from these two, for
    // example m_cuEdge - 300 for the start of a new line's first block.
    double m_cuEdge = 0; // eV
    double m_feEdge = 0;

    void loadFixture();
    // Returns the full path of the file it wrote below m_dir. An existing file of that name is
    // replaced, so the rows of one case can reuse a name.
    QString writeFile(const QString &name, const QByteArray &content);

private slots:
    // Qt Test knows these two names: the first runs once before all cases, the second once after
    // them, not around each case or row.
    void initTestCase();
    void cleanupTestCase();

    void newLineDefaults();
    void scanTypeSwitchKeepsTimesAndCounts();
    void quickTimeKeptThroughStepScan();
    void textFormRoundTrip();
    void blocksRoundTrip_data();
    void blocksRoundTrip();
    void paddingBelongsToNoBlock();
    void eachLineItsCrystal();
    void elementByNumber_data();
    void elementByNumber();
    void fiveItemsChangeFiveFields();
    void scanTypeAloneBringsItsTimes_data();
    void scanTypeAloneBringsItsTimes();
    void builtLineBuildsOnlyItsSet_data();
    void builtLineBuildsOnlyItsSet();
    void revisionFollowsEveryChange_data();
    void revisionFollowsEveryChange();
    void crystalText_data();
    void crystalText();
    void crystalBounds_data();
    void crystalBounds();
    void edgeGuess_data();
    void edgeGuess();
    void holderNumbers_data();
    void holderNumbers();
    void measTimes_data();
    void measTimes();
    void logLinesOfIndexedCheck();
    void blockChecks_data();
    void blockChecks();
    void blockSetupFrames_data();
    void blockSetupFrames();
    void fieldTexts_data();
    void fieldTexts();
    void fieldTextsLookAsLabels_data();
    void fieldTextsLookAsLabels();
    void emptyCellsKeepTheirPlace_data();
    void emptyCellsKeepTheirPlace();
    void lineWidgetCount();
    void blockFileNameShown_data();
    void blockFileNameShown();
    void blockFileButtons();
    void restoredEdgeNamedAsChecked_data();
    void restoredEdgeNamedAsChecked();
    void boxesBuiltLateFollowChecks();
    void shownColours_data();
    void shownColours();
    void colouringKeepsPalettes();
    void comboPopupsAsForAnyColouredBox_data();
    void comboPopupsAsForAnyColouredBox();

    void writtenBlockFile();
    void blockFileRoundTrip_data();
    void blockFileRoundTrip();
    void blockFileSkipsSetInUseRecords();
    void blockFileWidgetsFollowSetInUse_data();
    void blockFileWidgetsFollowSetInUse();
    void file9809NeverRead();
    void is9809File_data();
    void is9809File();
    void onlyQuickRecords();
    void emptyBlockFile();
    void unopenableBlockFiles();
    void failedBlockFileWrite();
    void blockFileTimes_data();
    void blockFileTimes();
    void blockFileRecords_data();
    void blockFileRecords();
    void outOfRangeRecords_data();
    void outOfRangeRecords();
    void blockDialogStartDir_data();
    void blockDialogStartDir();
};

namespace {

// Gives node positions as text with two decimals, so that a failed comparison prints readable
// lists. A set of n blocks has n + 1 nodes, the last being the end of the last block: callers pass
// 2 for one block and 5 for four. The count must not exceed the nodes the set has, as at() does
// not extend the list.
QStringList energies(const Blocks *set, int count)
{
    QStringList result;
    for (int i = 0; i < count; i++)
        result << QString::number(set->nodes.at(i)->energy, 'f', 2);
    return result;
}

// Takes the getter as a pointer to member, so one helper serves both startPosText and pointsText.
// For starts the count includes the end node; for points it is the number of blocks, since the end
// node has no points of its own.
QStringList nodeTexts(const Blocks *set, int count, QString (OneBlock::*text)() const)
{
    QStringList result;
    for (int i = 0; i < count; i++)
        result << (set->nodes.at(i)->*text)();
    return result;
}

// Reads a whole text file as its non-empty lines, so the line break at the end of the file adds no
// empty entry to the expected lists.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    // Returns a marker rather than an empty list: a comparison with a missing file then fails with
    // a text that says why, and two unreadable files are not mistaken for two empty ones by the
    // reader of the output.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<not readable>")};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A Fe step line with user-defined blocks, four of them, two moved by hand.
void makeFeStepLine(ScheduleEdit *line)
{
    // The items stand in the order of the text form: 0 holder, 1 sample, 5 element, 6 edge, 9
    // crystal, 10 scan type, 12 block setup, 15 times, 16 block count, 17 unit. The "-" for the
    // crystal leaves the choice to the line, which takes Si(111) for the Fe K edge.
    line->setValues({"7", "S007", "Fe foil", "Fe ref", "fe.dat", "Fe", "K", "Y", "N", "-", "Step",
                     "Fluo", "User", "XANES", "fe.prm", "1,2,3,4", "4", "eV"});
    // The second block now starts at R-60, so the first one, from R-300, is 240 eV wide. With its
    // 40 points the step becomes 240 / 40 = 6 eV, which the round trip of the text form expects as
    // the item "6".
    line->stepSet->nodes.at(1)->setStartPosText(QStringLiteral("R-60"));
    line->stepSet->nodes.at(2)->setStartPosText(QStringLiteral("R20"));
}

QLineEdit *nodeField(const Blocks *set, int node, const char *name)
{
    // Looks the editor up by object name inside one node's widget, because each node has editors
    // of the same names. The result is null when no such editor exists, so callers must pass a
    // name that the node really uses.
    return set->nodes.at(node)->findChild<QLineEdit *>(QLatin1String(name));
}

// User-defined blocks as the operator types them, in eV: n blocks from R-300
// on, 140 eV wide, with 20, 27, 34, ... points.
void typeBlocks(ScheduleEdit *line, int n)
{
    Blocks *set = line->setInUse();
    // One position more than there are blocks, since the last one is the end. For n = 2 the nodes
    // are R-300, R-160 and R-20; for n = 10 the end comes to -300 + 1400 = R1100.
    for (int k = 0; k <= n; k++)
        set->nodes.at(k)->setStartPosText(QStringLiteral("R%1").arg(-300 + 140 * k));
    // Every block gets a different number of points, so blocks that were swapped or shifted by one
    // would show up in a comparison. The end node gets none.
    for (int k = 0; k < n; k++)
        set->nodes.at(k)->setPointsText(QString::number(20 + 7 * k));
}

// The background sheets that a block node's editor carries after a check. The fields of the line
// itself are coloured without a style sheet, which is why other cases look at their pixels
// instead.
const QString errorSheet = QStringLiteral("background-color: rgb(255, 175, 175);");
const QString warningSheet = QStringLiteral("background-color: rgb(255, 251, 135);");

} // namespace

void TstSchedule::loadFixture()
{
    // Settings left from an earlier case are dropped first, so the fixture alone decides. The
    // definitions derived from the settings, such as the list of crystals, are rebuilt by
    // loadMeasDefs, so it has to follow the reading.
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/tests/data/schedule.cfg")));
    loadMeasDefs();
}

QString TstSchedule::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Stops the whole program when the file cannot be written: a case that went on would test the
    // reading of a missing file instead of the content it was meant for.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("can't write fixture");
    // The QFile is closed, and so flushed, when it goes out of scope at the return; the caller can
    // open the path at once.
    file.write(content);
    return path;
}

void TstSchedule::initTestCase()
{
    // The file diagnostics that the cases expect.
    Harness::showDiagnostics();
    // Without both directories the later cases would write and look for files in the wrong place.
    // A failure here in initTestCase makes Qt Test skip the cases.
    QVERIFY(m_home.isValid() && m_dir.isValid());
    // The block-file dialogs start in the home directory.
    m_oldHome = qgetenv("HOME");
    // The path is encoded as a file name because the environment holds bytes, not a QString. It
    // has to be set before the first line is built, since tildes in the settings are expanded with
    // it.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    m_oldCwd = QDir::currentPath();
    // The working directory moves into the temporary one, so that a relative file name, such as
    // the data file or the block file of a line, cannot touch the source tree.
    QDir::setCurrent(m_dir.path());
    loadFixture();
    m_cuEdge = xrayDataBase.atomOf(QStringLiteral("Cu")).edges.at(0).energy * 1000;
    m_feEdge = xrayDataBase.atomOf(QStringLiteral("Fe")).edges.at(0).energy * 1000;
    // Many expected texts carry numbers worked out from this energy, such as 8678.9 = 8978.9 - 300
    // in a written block file. If the data base gives another value, this check fails first and
    // names the cause.
    QCOMPARE(m_cuEdge, 8978.9);
}

void TstSchedule::cleanupTestCase()
{
    // The process has to leave the temporary directory before it is removed with the test object;
    // some systems refuse to delete the working directory.
    QDir::setCurrent(m_oldCwd);
    qputenv("HOME", m_oldHome);
}

void TstSchedule::newLineDefaults()
{
    // Nothing is set on this line before the checks below: they describe the state that the
    // constructor alone leaves, including the result of the first check of the values.
    ScheduleEdit line;
    QCOMPARE(line.TargetElm->text(), QStringLiteral("Cu"));
    QCOMPARE(line.TargetCore->text(), QStringLiteral("K")); // guessed and written by the checks
    QCOMPARE(line.ScanType->currentIndex(), 0);
    QCOMPARE(line.MeasMode->currentIndex(), 0);
    QVERIFY(!line.MeasMode->isEnabled());
    QCOMPARE(line.BlockCount->value(), 1);
    // A quick scan has one time for its block, in seconds, and a step scan one time per point for
    // each of its blocks. That is why the defaults are "300" on one side and "1,1,1,1" on the
    // other.
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("300"));
    QCOMPARE(line.quickSet->blockCount, 1);
    QVERIFY(!line.quickSet->isHidden());
    QVERIFY(line.stepSet->isHidden());
    QVERIFY(line.stepSet->findChildren<OneBlock *>().isEmpty()); // built when shown or read
    QCOMPARE(line.stepBlocks, 4);
    QCOMPARE(line.quickBlocks, 1);
    QCOMPARE(line.stepTimes, QStringLiteral("1,1,1,1"));
    QCOMPARE(line.quickTimes, QStringLiteral("300"));

    // Si(111) stops at 8000 eV, so the Cu K edge needs Si(311).
    QCOMPARE(line.MonoCrystal->currentText(), QStringLiteral("Si(311)"));
    // The spacing in the shared units object follows the crystal that the line chose, as angles
    // are worked out from it. With 1.63742 the Cu start of 8678.9 eV lies at about 25.863 degrees.
    QCOMPARE(units.d, 1.63742);
    // One block means two nodes: the start at the edge - 300 eV and the end at the edge + 1100 eV,
    // 1400 eV in all.
    QCOMPARE(nodeTexts(line.quickSet, 2, &OneBlock::startPosText), QStringList({"R-300", "R1100"}));
    QCOMPARE(line.quickSet->nodes.at(0)->energy, m_cuEdge - 300);

    // A new line has no holder number yet, and that is its only error. It cannot run until the
    // operator gives one, but it has no warnings, because the edge and the sample already have
    // usable values.
    QVERIFY(line.hasErr);
    QVERIFY(!line.hasWarn);
    QCOMPARE(line.errs, QStringList {"Holder No. must be specified."});
    QCOMPARE(Harness::shownBackground(line.HolderNo), QColor(255, 175, 175));
    QCOMPARE(Harness::shownBackground(line.TargetCore), QColor(240, 240, 240));
    // The errors button is marked while there are errors, and the warnings button carries no mark
    // at all rather than a neutral one.
    QVERIFY(Harness::looksLikeSheet(line.Errors, markSheet));
    QVERIFY(Harness::looksLikeSheet(line.Warns, QString()));
    QCOMPARE(line.errBox->text(), QStringLiteral("Holder No. must be specified."));
    QCOMPARE(line.warnBox->text(), QStringLiteral("No. Warnings"));

    QCOMPARE(line.InsertUp->text(), QStringLiteral("In.U."));
    QCOMPARE(line.InsertDown->text(), QStringLiteral("In.D."));
    QVERIFY(line.No->text().isEmpty());
    QVERIFY(line.Exec->isChecked());
    // The text form has 18 items for the line itself and three for each block, start, points and
    // step: 18 + 3 * 1 = 21 here.
    QCOMPARE(line.values().size(), 21);
    line.setNo(3);
    QCOMPARE(line.No->text(), QStringLiteral("3"));

    // The line does not remove itself; it only signals that the button was pressed, and it still
    // exists after the click, as the spy and the line are used further on.
    QSignalSpy cut(&line, &ScheduleEdit::cut);
    line.Cut->click();
    QCOMPARE(cut.size(), 1);
}

void TstSchedule::scanTypeSwitchKeepsTimesAndCounts()
{
    ScheduleEdit line;
    // Index 1 is the step scan. The switch has to bring out the other set of blocks with its own
    // count and times and to free the measuring mode, which is fixed for a quick scan.
    line.ScanType->setCurrentIndex(1);
    QVERIFY(line.MeasMode->isEnabled());
    QCOMPARE(line.BlockCount->value(), 4);
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("1,1,1,1"));
    QVERIFY(line.quickSet->isHidden());
    QVERIFY(!line.stepSet->isHidden());
    QCOMPARE(line.stepSet->blockCount, 4);

    // Two times for three blocks and a space after the comma: the text has to come back exactly as
    // typed, so the line must keep the text itself and not a list of numbers formed from it.
    line.MeasTimes->setText(QStringLiteral("2, 5"));
    line.BlockCount->setValue(3);
    line.MeasMode->setCurrentIndex(1);

    // Back to quick: the step scan's text and count move into stepTimes and stepBlocks, the quick
    // ones come back, and the mode returns to entry 0, since a quick scan allows no other.
    line.ScanType->setCurrentIndex(0);
    QCOMPARE(line.BlockCount->value(), 1);
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("300"));
    QCOMPARE(line.MeasMode->currentIndex(), 0);
    QVERIFY(!line.MeasMode->isEnabled());
    QCOMPARE(line.stepTimes, QStringLiteral("2, 5"));
    QCOMPARE(line.stepBlocks, 3);

    // The second switch is the real proof of the stored values, because only now are they written
    // into the fields again. The quick scan's own values must not have taken over the step scan's
    // "2, 5" and 3.
    line.ScanType->setCurrentIndex(1);
    QCOMPARE(line.BlockCount->value(), 3);
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("2, 5"));
    QCOMPARE(line.quickTimes, QStringLiteral("300"));
    QCOMPARE(line.quickBlocks, 1);
}

// The time typed for a quick scan is the line's, not the default's, when
// the line comes back from a step scan.
void TstSchedule::quickTimeKeptThroughStepScan()
{
    // Only the text is set here and no editing is finished, so the switch itself must pick up what
    // stands in the field before it replaces it.
    ScheduleEdit line;
    line.MeasTimes->setText(QStringLiteral("120"));
    line.ScanType->setCurrentIndex(1);
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("1,1,1,1"));
    line.ScanType->setCurrentIndex(0);
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("120"));
    // The text in the field is not enough: the number that the measurement will use for block 0
    // has to be the typed one too.
    QCOMPARE(line.measTime(0), 120.0);
}

void TstSchedule::textFormRoundTrip()
{
    ScheduleEdit source;
    makeFeStepLine(&source);
    const QStringList items = source.values();
    // Four blocks give 18 + 3 * 4 = 30 items.
    QCOMPARE(items.size(), 30);
    // The items come back as given except the crystal: "-" has become "Si(111)", the crystal
    // chosen for the line. A line restored from these items keeps this crystal even where the
    // automatic choice would differ.
    QCOMPARE(
        items.mid(0, 18),
        QStringList({"7", "S007", "Fe foil", "Fe ref", "fe.dat", "Fe", "K", "Y", "N", "Si(111)",
                     "Step", "Fluo", "User", "XANES", "fe.prm", "1,2,3,4", "4", "eV"}));
    // The step is derived and not typed: from R-300 to R-60 are 240 eV, and 240 / 40 points = 6.
    QCOMPARE(items.mid(18, 3), QStringList({"R-300", "40", "6"}));
    QCOMPARE(items.at(21), QStringLiteral("R-60"));

    // The target starts out as a Cu quick line on another crystal. Items applied in the wrong
    // order, such as positions before the element, would leave the blocks around the Cu edge.
    ScheduleEdit restored; // a Cu line
    QVERIFY(restored.setValues(items));
    const QStringList again = restored.values();
    // Compares item by item, so a failure stops at the first one that differs.
    for (int i = 0; i < items.size(); i++)
        QCOMPARE(again.at(i), items.at(i));
    QCOMPARE(restored.MeasDark->currentIndex(), 1);
    QCOMPARE(restored.MeasMode->currentIndex(), 1);
    QCOMPARE(restored.BlockDefType->currentIndex(), 2);
    // Relative positions now sit around the Fe edge.
    QCOMPARE(restored.stepSet->nodes.at(0)->energy, m_feEdge - 300);
    QCOMPARE(restored.stepSet->nodes.at(1)->energy, m_feEdge - 60);
    QCOMPARE(restored.stepSet->nodes.at(1)->isRel, true);
}

void TstSchedule::blocksRoundTrip_data()
{
    QTest::addColumn<QString>("scanType");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("stdType");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("rel");
    QTest::addColumn<int>("blocks");

    // User blocks: every count in every unit, quick and step lines in turn.
    for (const char *unit : {"eV", "keV", "A", "deg"}) {
        // The relative and absolute forms are separate rows because they are stored differently: a
        // relative text starts with R and depends on the edge, an absolute one stands for itself.
        for (bool rel : {true, false}) {
            for (int n = 1; n <= 10; n++) {
                // Odd counts run as quick scans and even ones as step scans, so both kinds meet
                // small and large counts without doubling the number of rows.
                const char *scan = n % 2 ? "Quick" : "Step";
                QTest::addRow("user %s %s %d", unit, rel ? "rel" : "abs", n)
                    << scan << "User"
                    << "XAFS" << unit << rel << n;
            }
        }
    }
    QTest::newRow("file quick deg rel 1") << "Quick"
                                          << "File"
                                          << "XAFS"
                                          << "deg" << true << 1;
    QTest::newRow("file step A abs 4") << "Step"
                                       << "File"
                                       << "XAFS"
                                       << "A" << false << 4;
    QTest::newRow("file step keV rel 10") << "Step"
                                          << "File"
                                          << "XAFS"
                                          << "keV" << true << 10;
    // A standard setup uses its own blocks; a larger count carries nodes it does not use.
    QTest::newRow("XAFS quick eV") << "Quick"
                                   << "Standard"
                                   << "XAFS"
                                   << "eV" << true << 1;
    QTest::newRow("XAFS step A") << "Step"
                                 << "Standard"
                                 << "XAFS"
                                 << "A" << true << 4;
    QTest::newRow("XANES quick deg") << "Quick"
                                     << "Standard"
                                     << "XANES"
                                     << "deg" << true << 1;
    QTest::newRow("XANES step keV") << "Step"
                                    << "Standard"
                                    << "XANES"
                                    << "keV" << true << 3;
    QTest::newRow("EXAFS step deg") << "Step"
                                    << "Standard"
                                    << "EXAFS"
                                    << "deg" << true << 4;
    QTest::newRow("XANES step keV, 4 blocks") << "Step"
                                              << "Standard"
                                              << "XANES"
                                              << "keV" << true << 4;
    QTest::newRow("XAFS quick deg, 10 blocks") << "Quick"
                                               << "Standard"
                                               << "XAFS"
                                               << "deg" << true << 10;
    QTest::newRow("EXAFS step A, 10 blocks") << "Step"
                                             << "Standard"
                                             << "EXAFS"
                                             << "A" << true << 10;
}

// The text form holds no end node: the last block must still end where it did.
void TstSchedule::blocksRoundTrip()
{
    QFETCH(QString, scanType);
    QFETCH(QString, setup);
    QFETCH(QString, stdType);
    QFETCH(QString, unit);
    QFETCH(bool, rel);
    QFETCH(int, blocks);

    ScheduleEdit line;
    // The line is first set up in eV, since typeBlocks types its positions in that unit. Only
    // afterwards is the unit of the row chosen, which converts the shown positions and leaves the
    // energies where they are.
    line.setValues({"3", "S3", "c", "", "fe.dat", "Fe", "K", "-", "-", "Si(111)", scanType, "Trans",
                    setup, stdType, "b.prm", "1,2", QString::number(blocks), "eV"});
    // A standard setup brings its own positions, so nothing is typed for it; for blocks from the
    // operator or a file the case supplies its own.
    if (setup != QLatin1String("Standard"))
        typeBlocks(&line, blocks);
    line.BlockUnit->setCurrentIndex(line.BlockUnit->findText(unit));
    if (rel)
        line.toRel();
    else
        line.toAbs();
    const QStringList items = line.values();
    // A count of 10 gives 48 items even when the standard setup uses fewer blocks: the surplus
    // nodes are written too and must survive the round trip.
    QCOMPARE(items.size(), 18 + 3 * blocks);

    ScheduleEdit restored;
    restored.setValues(items);
    // The second text form has to equal the first one exactly. Any drift, such as a rounding that
    // shifts the last digit with each save, would show here.
    QCOMPARE(restored.values(), items);
    // Runs up to and including blockCount to reach the end node. Its position is not among the
    // items and has to be recovered from the last block as start + points * step.
    for (int i = 0; i <= line.setInUse()->blockCount; i++) {
        const double energy = line.setInUse()->nodes.at(i)->energy;
        const double back = restored.setInUse()->nodes.at(i)->energy;
        // Six digits of an angle or a wavelength are worth a few hundredths of an eV.
        QVERIFY2(qAbs(back - energy) < 0.06,
                 qPrintable(QStringLiteral("node %1: %2 eV came back as %3 eV")
                                .arg(i)
                                .arg(energy, 0, 'f', 4)
                                .arg(back, 0, 'f', 4)));
    }
}

// A schedule file pads its lines with empty items, which belong to no block:
// a line read with them must be the line read without them, also once the
// operator raises its block count.
void TstSchedule::paddingBelongsToNoBlock()
{
    // A quick line with a single block, 21 items. The step 0.300107 is 1400 eV divided by 4665
    // points.
    const QStringList items
        = {"1",           "S001", "Cu foil", "",      "Cu-0001.dat", "Cu",       "K",
           "-",           "-",    "-",       "Quick", "Trans",       "Standard", "XAFS",
           "MyBlock.prm", "300",  "1",       "eV",    "R-300",       "4665",     "0.300107"};
    ScheduleEdit plain;
    ScheduleEdit padded;
    plain.setValues(items);
    // Nine empty items are room for three more blocks of three items each. If they were taken as
    // blocks, they would overwrite the default positions with nothing.
    padded.setValues(items + QStringList(9, QString()));
    QCOMPARE(padded.values(), plain.values());
    // Raising the count to 3 brings nodes into use that no item described. Both lines must show
    // the same defaults there, which would not hold if the padding had left something in them.
    for (ScheduleEdit *line : {&plain, &padded})
        line->BlockCount->setValue(3);
    QCOMPARE(padded.values(), plain.values());
}

void TstSchedule::eachLineItsCrystal()
{
    ScheduleEdit fe;
    makeFeStepLine(&fe);
    QCOMPARE(fe.MonoCrystal->currentText(), QStringLiteral("Si(111)"));
    // The unit is set to degrees on purpose: only angles and their conversion depend on the
    // crystal, while positions in eV would hide a mix-up between two lines.
    fe.BlockUnit->setCurrentIndex(UnitDeg);
    fe.toAbs();
    const QString path = m_dir.filePath(QStringLiteral("fe-deg.prm"));
    fe.saveBlockFile(path);
    const QStringList written = fileLines(path);
    // A record holds the index, the start, the points and the time. 6812 eV, the Fe edge - 300,
    // has a wavelength of 1.82009 A and so an angle of 16.8721 degrees on Si(111).
    QVERIFY2(written.contains(QStringLiteral("B 0 16.8721 40 1")), qPrintable(written.join('|')));
    const QStringList items = fe.values();
    const double start = fe.stepSet->nodes.at(0)->position();

    // Building this line puts the spacing of Si(311) into the shared units object. From here on
    // the Fe line can only stay right if it converts with its own crystal and not with the one set
    // last.
    ScheduleEdit cu; // on Si(311)
    QCOMPARE(cu.MonoCrystal->currentText(), QStringLiteral("Si(311)"));
    cu.BlockUnit->setCurrentIndex(UnitDeg);
    cu.toAbs();

    // Saving, showing and what the engine sends stay with the Fe line's crystal.
    fe.saveBlockFile(path);
    QCOMPARE(fileLines(path), written);
    QCOMPARE(fe.values(), items);
    QCOMPARE(fe.stepSet->nodes.at(0)->position(), start);
    // The Cu line shows its own angles: Cu K - 300 eV on Si(311).
    QCOMPARE(cu.quickSet->nodes.at(0)->startPosText(), QStringLiteral("25.8633"));

    // Typing, restoring and reading a file as well.
    const double feStart = m_feEdge - 300;
    // The typed angle is the one written for node 0, so node 1 must land on the same energy, the
    // edge - 300. With the spacing of Si(311) it would be an energy far from it.
    fe.stepSet->nodes.at(1)->setStartPosText(QStringLiteral("16.8721"));
    QVERIFY(qAbs(fe.stepSet->nodes.at(1)->energy - feStart) < 0.05);
    ScheduleEdit restored;
    restored.setValues(items);
    QVERIFY(qAbs(restored.stepSet->nodes.at(0)->energy - feStart) < 0.05);
    // The file was written before node 1 was moved. Reading it has to put the node back to the
    // edge - 60 eV, with its angles taken on Si(111) again.
    fe.loadBlockFile(path);
    QVERIFY(qAbs(fe.stepSet->nodes.at(0)->energy - feStart) < 0.05);
    QVERIFY(qAbs(fe.stepSet->nodes.at(1)->energy - (m_feEdge - 60)) < 0.05);
}

void TstSchedule::elementByNumber_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("hasErr");
    // An element may be given by its atomic number, 29 for Cu; the line shows and writes the
    // symbol, so the number does not return in the text form.
    QTest::newRow("29") << "29"
                        << "Cu" << false;
    QTest::newRow("Fe") << "Fe"
                        << "Fe" << false;
    QTest::newRow("unknown") << "Xx"
                             << "" << true;
    QTest::newRow("empty") << ""
                           << "" << true;
    // The data file's column-index line is stored under "0"; it is no element.
    QTest::newRow("0") << "0"
                       << "" << true;
    QTest::newRow("-3") << "-3"
                        << "" << true;
}

void TstSchedule::elementByNumber()
{
    QFETCH(QString, item);
    QFETCH(QString, shown);
    QFETCH(bool, hasErr);
    ScheduleEdit line;
    // Seven items are enough to reach the element and the edge; what the items do not cover stays
    // as the line had it.
    line.setValues({"1", "S", "c", "", "f.dat", item, "K"});
    QCOMPARE(line.TargetElm->text(), shown);
    // An item that names no element is not carried along: the text form has an empty item in its
    // place, and the check reports it as an error until the operator fills it.
    QCOMPARE(line.values().at(5), shown);
    QCOMPARE(line.hasErr, hasErr);
    QCOMPARE(line.errs.contains(QStringLiteral("Target Element must be specified.")), hasErr);
}

void TstSchedule::scanTypeAloneBringsItsTimes_data()
{
    QTest::addColumn<bool>("built");
    // There are two ways to get a line from items, setting them on a finished line or building the
    // line from them, and both have to end in the same state.
    QTest::newRow("items set on a new line") << false;
    QTest::newRow("a line built with the value of the items") << true;
}

// A short line that chooses the step scan but gives no times nor count takes
// those the step set keeps, as the choice of the operator's would.
void TstSchedule::scanTypeAloneBringsItsTimes()
{
    QFETCH(bool, built);
    // The list ends with item 10, the scan type. Times are item 15 and the block count is item 16,
    // so neither is given.
    const QStringList items = {"1", "S1", "c", "", "f.dat", "Cu", "K", "-", "-", "-", "Step"};
    std::unique_ptr<ScheduleEdit> line;
    if (built) {
        // The number of items goes in beside the value: the ScheduleLine made from a short list
        // does not by itself show the line which of its values were really given.
        line = std::make_unique<ScheduleEdit>(ScheduleLine::fromItems(items), int(items.size()));
    } else {
        line = std::make_unique<ScheduleEdit>();
        line->setValues(items);
    }
    QCOMPARE(line->ScanType->currentIndex(), 1);
    QCOMPARE(line->MeasTimes->text(), QStringLiteral("1,1,1,1"));
    QCOMPARE(line->BlockCount->value(), 4);
    QVERIFY(line->MeasMode->isEnabled());
}

void TstSchedule::builtLineBuildsOnlyItsSet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("step");
    QTest::newRow("quick scan") << "1,S001,Cu foil,,Cu-0001.dat,Cu,K,-,-,-,Quick,Trans,Standard,"
                                   "XAFS,MyBlock.prm,300,1,eV,R-300,4665,0.300107"
                                << false;
    // The times are one quoted item, because they contain commas themselves; a plain split at the
    // commas would shift every item behind them. The element is given as the number 26 and the
    // edge is left empty.
    QTest::newRow("step scan, own blocks")
        << "3,S003,Fe2O3,Fe,Fe2O3-0001.dat,26,,Y,-,Si(111),Step,Fluo,User,XAFS,MyBlock.prm,"
           "\"2,2,5,10\",4,eV,R-300,40,6.5,R-40,300,0.3,R50,180,2.5,R500,100,6"
        << true;
}

// A line built from its text form shows the set of its scan type and has
// built no node of the other, whatever the form's defaults were.
void TstSchedule::builtLineBuildsOnlyItsSet()
{
    QFETCH(QString, text);
    QFETCH(bool, step);
    const QStringList items = ScheduleCsv::lineItems(text);
    ScheduleEdit line(ScheduleLine::fromItems(items), int(items.size()));
    // The roles of the two sets swap with the row, so the same checks cover both directions.
    const Blocks *used = step ? line.stepSet : line.quickSet;
    const Blocks *unused = step ? line.quickSet : line.stepSet;
    QCOMPARE(line.setInUse(), used);
    QVERIFY(!used->isHidden());
    QVERIFY(unused->isHidden());
    // Nodes are widgets and cost time and memory in a long schedule. The hidden set must therefore
    // stay without any, and setting defaults on the way must not have built them.
    QVERIFY(unused->findChildren<OneBlock *>().isEmpty());
    // Item 18 is the first block's start. The comparison shows that the set in use was built from
    // the items and not from the defaults.
    QCOMPARE(used->nodes.at(0)->startPosText(), items.at(18));
}

// The plan and the autosave read a line again only when its revision moved:
// a change it misses is a stale estimate or a change lost at a crash.
void TstSchedule::revisionFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"typed", "chosen", "count", "exec", "node", "unit", "values",
                               "file chosen, field not built", "file typed in its field"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TstSchedule::revisionFollowsEveryChange()
{
    QFETCH(QString, change);
    ScheduleEdit line;
    ScheduleEdit other;
    // The file field does not exist until it is asked for. This row needs it before the revision
    // is noted, so that building the field is not counted as the change under test.
    if (change == "file typed in its field")
        line.BlockDefFile.get(); // built when first used
    // Revisions must also differ between lines. A reader that keeps only the number could
    // otherwise take one line for another that happened to have changed as often.
    QVERIFY(line.revision() != other.revision());
    const quint64 before = line.revision();
    // What the plan and the autosave read: the text form and the exec mark.
    const auto read = [&line] { return line.values() << QString::number(line.isChecked()); };
    // The value is compared before and after, too: a row whose change does not alter the text form
    // or the mark would prove nothing about the revision.
    const QStringList value = read();
    QSignalSpy edited(&line, &ScheduleEdit::edited);
    if (change == "typed")
        line.SampleId->setText("typed");
    else if (change == "chosen")
        line.MeasDark->setCurrentIndex(line.MeasDark->currentIndex() == 0 ? 1 : 0);
    else if (change == "count")
        line.BlockCount->setValue(line.BlockCount->value() + 1);
    else if (change == "exec")
        line.Exec->toggle();
    else if (change == "node")
        line.setInUse()->nodes.at(0)->StartPos->setText("8000");
    else if (change == "unit")
        line.BlockUnit->setCurrentIndex(line.BlockUnit->currentIndex() == 0 ? 1 : 0);
    else if (change == "file chosen, field not built")
        line.blockFileSelected(m_dir.filePath("missing.prm")); // only named: it cannot be read
    else if (change == "file typed in its field")
        line.BlockDefFile->setText("other.prm");
    else
        line.setValues({"7"});
    QVERIFY(read() != value);
    QVERIFY(line.revision() != before);
    QVERIFY(line.revision() != other.revision());
    // The signal tells that something changed and the revision lets a reader find out later; each
    // change has to do both.
    QVERIFY(!edited.isEmpty());
    // Naming a file through the dialog must be recorded in the line without building the field.
    // Only the row that types into the field may find it built.
    QCOMPARE(line.BlockDefFileFrame.isBuilt(), change == "file typed in its field");
}

void TstSchedule::fiveItemsChangeFiveFields()
{
    ScheduleEdit line;
    // Everything from the element on is set away from the defaults, so that a reset of the later
    // fields by the short list would be seen.
    line.setValues({"", "", "", "", "", "Fe", "K", "N", "Y", "Si111", "Step", "Fluo", "Standard",
                    "EXAFS", "x.prm", "3,3,3,3", "4", "keV"});
    const QStringList before = line.values();
    const QStringList five = {"12", "ID-5", "powder", "foil", "p.dat"};
    QVERIFY(line.setValues(five));
    // The first five items are replaced and the rest must be exactly what it was, including
    // crystal, times and blocks. A missing item means "leave it", not "clear it".
    QCOMPARE(line.values(), five + before.mid(5));
    // The holder number and the sample that were empty before are now given, so the line has to be
    // checked again and end without errors and warnings.
    QVERIFY(!line.hasErr && !line.hasWarn);
}

void TstSchedule::crystalText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    // A name the list does not know, also one that only differs in letter case, does not select a
    // crystal. The line falls back to its own choice, and for the Cu K edge that is Si(311).
    QTest::newRow("name") << "Si(111)"
                          << "Si(111)";
    QTest::newRow("alias") << "Si111"
                           << "Si(111)";
    QTest::newRow("letter case") << "si(111)"
                                 << "Si(311)";
    QTest::newRow("unknown") << "Ge(220)"
                             << "Si(311)";
    QTest::newRow("automatic") << "-"
                               << "Si(311)";
}

void TstSchedule::crystalText()
{
    QFETCH(QString, item);
    QFETCH(QString, shown);
    ScheduleEdit line;
    // Starts from an explicit crystal, so that a row expecting the automatic choice shows that the
    // old selection was really given up.
    line.MonoCrystal->setCurrentIndex(1);
    line.setValues({"1", "S", "c", "", "f.dat", "Cu", "K", "-", "-", item});
    QCOMPARE(line.MonoCrystal->currentText(), shown);
    // The box has one more entry in front of the crystals, hence the - 1: entry 1 of the box is
    // crystals.at(0).
    QCOMPARE(units.d, crystals.at(line.MonoCrystal->currentIndex() - 1).d);
}

void TstSchedule::crystalBounds_data()
{
    QTest::addColumn<QString>("crystalLines"); // %1 is the Cu K edge energy in eV
    QTest::addColumn<QString>("chosen");
    // A reaches exactly to the edge and still covers it, so it is taken. In the next row A begins
    // exactly at the edge and does not cover it, so B is. In the last row neither reaches 8978.9
    // eV, and the expected A is the first one listed.
    QTest::newRow("edge at the upper bound") << "Crystal A 3.1 4000 %1\nCrystal B 1.6 4000 37000\n"
                                             << "A";
    QTest::newRow("edge at the lower bound") << "Crystal A 3.1 %1 37000\nCrystal B 1.6 4000 37000\n"
                                             << "B";
    QTest::newRow("edge above every bound") << "Crystal A 3.1 4000 5000\nCrystal B 1.6 5000 6000\n"
                                            << "A";
}

// A crystal covers the energies above its lower bound up to its upper one.
void TstSchedule::crystalBounds()
{
    QFETCH(QString, crystalLines);
    QFETCH(QString, chosen);
    QFile fixture(QStringLiteral(ORVIDIAN_SOURCE_DIR "/tests/data/schedule.cfg"));
    QVERIFY(fixture.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList cfg;
    for (const QString &line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'))) {
        // The fixture's own crystals are left out, as they would compete with the two of the row.
        // The other settings stay, because a line needs them too.
        if (!line.startsWith(QLatin1String("Crystal")))
            cfg << line;
    }
    const double edge = xrayDataBase.atomOf(QStringLiteral("Cu")).edges.at(0).energy * 1000;
    // Seventeen significant digits bring a double back unchanged when it is read. With fewer, the
    // bound could fall just beside the edge, and the rows about equality would test nothing.
    cfg << crystalLines.arg(QString::number(edge, 'g', 17));
    config.clear();
    QVERIFY(config.readFile(writeFile(QStringLiteral("bounds.cfg"), cfg.join('\n').toUtf8())));
    loadMeasDefs();
    ScheduleEdit line;
    line.setValues({"1", "S", "c", "", "f.dat", "Cu", "K", "-", "-", "-"});
    const QString shown = line.MonoCrystal->currentText();
    // The fixture is loaded again before the comparison, not after it: QCOMPARE returns from the
    // function when it fails, and the following cases would then run with the two made-up
    // crystals.
    loadFixture();
    QCOMPARE(shown, chosen);
}

void TstSchedule::edgeGuess_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("guess");
    QTest::newRow("lower-case k") << "Cu"
                                  << "k"
                                  << "K";
    QTest::newRow("digit 0") << "Cu"
                             << "0"
                             << "K";
    QTest::newRow("empty") << "Cu"
                           << ""
                           << "K";
    // Pb K (88 keV) lies beyond every crystal; L1 is the highest edge left.
    QTest::newRow("Pb") << "Pb"
                        << ""
                        << "L1";
}

void TstSchedule::edgeGuess()
{
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(QString, guess);
    ScheduleEdit line;
    const QString warning = QStringLiteral("Target Edge is not specified.");
    // The edge of the row is not a known name of the element, so the check writes a guess into the
    // field and warns that it did so.
    line.setValues({"1", "S", "c", "", "f.dat", element, edge});
    QCOMPARE(line.TargetCore->text(), guess);
    QVERIFY(line.warns.contains(warning));
    QCOMPARE(Harness::shownBackground(line.TargetCore), QColor(255, 251, 135));
    // The energy belongs to the guessed edge, times 1000 for eV. The blocks must have moved to it
    // as well, or relative positions would sit around the edge the line had before.
    const double e0 = line.targetAtom().edges.at(line.edgeNo()).energy * 1000;
    QCOMPARE(line.quickSet->edge, e0);

    // The second check finds the guessed name in the field and takes it as given, so the warning
    // is seen only once. Index -1 is passed by cases that expect no log line.
    QVERIFY(line.checkValues(-1));
    QVERIFY(!line.warns.contains(warning));
}

void TstSchedule::holderNumbers_data()
{
    QTest::addColumn<QString>("holder");
    // The holder is a whole number from 1 on. The rows take the zero, a negative number, digits
    // followed by a letter, and no text at all as missing.
    QTest::addColumn<bool>("error");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("-3") << "-3" << true;
    QTest::newRow("1a") << "1a" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("12") << "12" << false;
}

void TstSchedule::holderNumbers()
{
    QFETCH(QString, holder);
    QFETCH(bool, error);
    ScheduleEdit line;
    line.HolderNo->setText(holder);
    // setText does not emit editingFinished, so the check is called directly. It returns true only
    // when it found neither errors nor warnings, and a new line has no warnings of its own.
    QCOMPARE(line.checkValues(-1), !error);
    QCOMPARE(line.hasErr, error);
    QCOMPARE(Harness::shownBackground(line.HolderNo),
             error ? QColor(255, 175, 175) : QColor(240, 240, 240));
    QVERIFY(Harness::looksLikeSheet(line.Errors, error ? markSheet : QString()));
    QCOMPARE(line.errBox->text(),
             error ? QStringLiteral("Holder No. must be specified.") : QStringLiteral("No. Erros"));
}

void TstSchedule::measTimes_data()
{
    QTest::addColumn<QString>("times");
    // Empty for accepted times, but also for the row without any text, since there is no item to
    // name. The case tells the two apart by looking at the times themselves.
    QTest::addColumn<QString>("bad"); // the items named; empty: accepted

    QTest::newRow("below zero") << "-1"
                                << "-1";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("not a number") << "NaN"
                                  << "NaN";
    QTest::newRow("infinite") << "inf"
                              << "inf";
    QTest::newRow("too large to end") << "1e308"
                                      << "1e308";
    QTest::newRow("letters") << "1, 2, abc"
                             << "abc";
    QTest::newRow("nothing") << ""
                             << "";
    // Only the item out of range is named and the valid 1 before it is not. The bound itself,
    // written as 1e5 in the next row, is still accepted.
    QTest::newRow("just above the bound") << "1, 100001"
                                          << "100001";
    QTest::newRow("at the bound") << "1e5" << QString();
    QTest::newRow("fractions, comma and space") << "0.5,1 2.5" << QString();
}

// A time a measurement can never end with keeps the line from running.
void TstSchedule::measTimes()
{
    QFETCH(QString, times);
    QFETCH(QString, bad);
    ScheduleEdit line;
    // A holder number removes the one error a new line has, so that hasErr below depends on the
    // times alone.
    line.HolderNo->setText("1");
    line.MeasTimes->setText(times);
    line.checkValues(-1);
    // Covers the empty text, for which the list of bad items is empty although the line is
    // refused.
    const bool refused = !bad.isEmpty() || times.isEmpty();
    QCOMPARE(line.hasErr, refused);
    // filter() keeps the messages about the times, so the comparison gives the whole message for a
    // refused text and an empty list for an accepted one.
    const QStringList said = line.errs.filter("Meas. times must be numbers");
    QCOMPARE(said,
             refused ? QStringList(QStringLiteral("Meas. times must be numbers of seconds above 0 "
                                                  "and at most 100000 per point (%1).")
                                       .arg(bad))
                     : QStringList());
    QCOMPARE(Harness::shownBackground(line.MeasTimes) == QColor(255, 175, 175), refused);
}

void TstSchedule::logLinesOfIndexedCheck()
{
    ScheduleEdit line;
    // The sample is a single blank and counts as not given; the element is unknown, and the holder
    // is no number. The line has two errors and two warnings after the checks.
    line.setValues({"x", " ", "c", "", "", "Xx", "k"});
    // A check with index -1 finds the same faults but logs none of them, so checks made while the
    // operator edits do not fill the log.
    QSignalSpy silent(&line, &ScheduleEdit::log);
    QVERIFY(!line.checkValues(-1));
    QCOMPARE(silent.size(), 0);

    // The earlier check replaced the "k" with its guess. It is typed again so that the indexed
    // check has something to guess and to log.
    line.TargetCore->setText(QStringLiteral("k"));
    QSignalSpy spy(&line, &ScheduleEdit::log);
    // The index counts from 0 and the messages from 1, so index 4 is reported as "Schedule 5". The
    // three lines are the guess, the errors in one line and the warnings in one line.
    QVERIFY(!line.checkValues(4));
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).toString(),
             QStringLiteral("Schedule 5: Target () Edge Name is Unknown (k). Guess K."));
    QCOMPARE(spy.at(1).at(0).toString(),
             QStringLiteral("Schedule 5 Erro: Holder No. must be specified., "
                            "Target Element must be specified."));
    QCOMPARE(spy.at(2).at(0).toString(),
             QStringLiteral("Schedule 5 Warn: Sample ID is not specified., "
                            "Target Edge is not specified."));
    // An invalid colour as the second argument stands for the log's ordinary one. The failures to
    // read or write a file, in contrast, are logged in red.
    for (const QList<QVariant> &args : spy)
        QVERIFY(!args.at(1).value<QColor>().isValid());
    QCOMPARE(line.warnBox->text(),
             QStringLiteral("Sample ID is not specified.\nTarget Edge is not specified."));
    QVERIFY(Harness::looksLikeSheet(line.Warns, markSheet));

    // The errors button shows its box.
    line.Errors->click();
    QVERIFY(line.errBox->isVisible());
    // The box must not be modal: the operator has to be able to mend the fields while reading what
    // is wrong with them.
    QVERIFY(!line.errBox->isModal());
    line.errBox->hide();
}

void TstSchedule::blockChecks_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("errs");
    QTest::addColumn<QStringList>("warns");

    // The entries of the block setup are 0 for standard, 1 for a file and 2 for the operator's own
    // blocks.
    const int user = 2;
    // The Fe line's user blocks start at, R20, R500 and end at R1100.
    QTest::newRow("no points") << user << "Points" << 1 << "0"
                               << QStringList {"Block 2 needs at least one point."}
                               << QStringList();
    // Nodes count from 0 and the messages from 1: node 3 is reported as "Block 4".
    QTest::newRow("negative points")
        << user << "Points" << 3 << "-3" << QStringList {"Block 4 needs at least one point."}
        << QStringList();
    QTest::newRow("no count") << user << "Points" << 0 << "x"
                              << QStringList {"Block 1 needs at least one point."} << QStringList();
    // Block 2 runs from node 1, at R-60, to node 2. Moving node 2 to R-100 puts its end below its
    // start. Block 3 then starts at R-100 and still rises, so one warning is expected and not two.
    QTest::newRow("end below start") << user << "StartPos" << 2 << "R-100" << QStringList()
                                     << QStringList {"Block 2 does not end above its start."};
    QTest::newRow("end at start") << user << "StartPos" << 4 << "R500" << QStringList()
                                  << QStringList {"Block 4 does not end above its start."};
    // The program's setups are not the operator's to mend; a file is read again at the run.
    QTest::newRow("standard setup") << 0 << "Points" << 1 << "0" << QStringList() << QStringList();
    QTest::newRow("file setup") << 1 << "Points" << 1 << "0" << QStringList() << QStringList();
    // Node -1 stands for no node: the text goes into the sample field, and the field name of the
    // row is not looked up.
    QTest::newRow("warnings only") << user << "SampleId" << -1 << "" << QStringList()
                                   << QStringList {"Sample ID is not specified."};
}

void TstSchedule::blockChecks()
{
    QFETCH(int, method);
    QFETCH(QString, field);
    QFETCH(int, node);
    QFETCH(QString, text);
    QFETCH(QStringList, errs);
    QFETCH(QStringList, warns);

    ScheduleEdit line;
    makeFeStepLine(&line);
    line.BlockDefType->setCurrentIndex(method);
    // The line must be faultless before the change, so that the lists compared below hold nothing
    // but the consequence of the row.
    QVERIFY(line.checkValues(-1));
    QLineEdit *edit
        = node < 0 ? line.SampleId : nodeField(line.stepSet, node, field.toLatin1().constData());
    edit->setText(text);
    // QLineEdit emits this signal when the operator presses Enter or leaves the field, but not for
    // setText. It is emitted by hand to take the same path as an operator's input.
    emit edit->editingFinished();

    QCOMPARE(line.checkValues(-1), errs.isEmpty() && warns.isEmpty());
    QCOMPARE(line.errs, errs);
    QCOMPARE(line.warns, warns);
    QCOMPARE(line.hasErr, !errs.isEmpty());
    if (node >= 0) {
        // An error outranks a warning on the editor, and an editor without either carries no sheet
        // at all.
        const QString sheet = !errs.isEmpty() ? errorSheet
            : !warns.isEmpty()                ? warningSheet
                                              : QString();
        QCOMPARE(edit->styleSheet(), sheet);
        if (!errs.isEmpty())
            QCOMPARE(line.errBox->text(), errs.first());
    }
}

void TstSchedule::blockSetupFrames_data()
{
    // The setup is first put to another entry, so the second call really changes the box.
    // QComboBox does not signal when the same index is set again.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("stdEnabled");
    QTest::addColumn<bool>("fileShown");
    QTest::addColumn<bool>("userEnabled");
    // The standard and user frames stay visible and are only disabled, while the file frame is
    // shown or hidden. For a file the standard type has no meaning, so its frame is disabled.
    QTest::newRow("standard") << 2 << 0 << true << false << false;
    QTest::newRow("file") << 2 << 1 << false << true << false;
    QTest::newRow("user") << 2 << 2 << true << false << true;
    QTest::newRow("file, then standard") << 1 << 0 << true << false << false;
    QTest::newRow("file, then user") << 1 << 2 << true << false << true;
}

void TstSchedule::blockSetupFrames()
{
    QFETCH(int, before);
    QFETCH(int, method);
    QFETCH(bool, stdEnabled);
    QFETCH(bool, fileShown);
    QFETCH(bool, userEnabled);
    ScheduleEdit line;
    line.BlockDefType->setCurrentIndex(before);
    line.BlockDefType->setCurrentIndex(method);
    QCOMPARE(line.BlockDefStdFrame->isEnabled(), stdEnabled);
    // The arrow on this member gives access to a part that is built on demand, so the check also
    // works in rows where no file was ever chosen.
    QCOMPARE(!line.BlockDefFileFrame->isHidden(), fileShown);
    QCOMPARE(line.BlockDefUserFrame->isEnabled(), userEnabled);
}

void TstSchedule::fieldTexts_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("row");
    // Fields are laid out in three rows: the title in row 0, the editor in row 1 and the remark in
    // row 2. That is why the table holds only rows 0 and 2.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("editor"); // named by its title; none for a remark
    const struct
    {
        const char *frame;
        int row;
        int column;
        const char *english;
        const char *japanese;
        const char *editor;
    } texts[] = {
        {"frame", 0, 0, "Holder No.", "ホルダ番号", "HolderNo"},
        {"frame", 0, 2, "Sample ID", "試料ID", "SampleId"},
        {"frame", 2, 0, "Req. (Eiter)", "どちらか必須", ""},
        {"frame_4", 0, 0, "Target Elm.", "対象元素", "TargetElm"},
        {"frame_4", 0, 1, "Target Edge", "対象エッジ", "TargetCore"},
        {"frame_4", 2, 0, "Req.", "必須", ""},
        {"frame_4", 2, 1, "Opt.", "任意", ""},
        {"frame_3", 0, 0, "File Name", "ファイル名", "DataFile"},
        {"frame_3", 2, 0, "Opt. (Gen. Auto)", "任意(自動生成)", ""},
        {"frame_2", 0, 0, "Sample Description/Comment", "試料覚書/コメント", "Comment"},
        {"frame_2", 2, 0, "Opt.", "任意", ""},
        {"frame_11", 0, 0, "Ref. Sample", "参照試料", "RefSample"},
        {"frame_11", 2, 0, "Opt. (Foil)", "任意(対応フォイル)", ""},
        {"frame_13", 0, 0, "M. Dark", "ダーク", "MeasDark"},
        {"frame_13", 2, 0, "Opt.", "任意", ""},
        {"frame_14", 0, 0, "Tuning", "チューニング", "Tuning"},
        {"frame_14", 2, 0, "Opt.", "任意", ""},
        {"frame_7", 0, 0, "Mono. Cryst.", "分光結晶", "MonoCrystal"},
        {"frame_7", 2, 0, "Opt.", "任意", ""},
        {"frame_5", 0, 0, "Scan Type", "スキャンタイプ", "ScanType"},
        {"frame_5", 0, 1, "Meas. Mode", "測定モード", "MeasMode"},
        {"frame_5", 2, 0, "Opt. (Q.)", "任意(Quick)", ""},
        {"frame_5", 2, 1, "Opt. (T.)", "任意(透過)", ""},
        {"frame_9", 0, 0, "Block Def. Type", "ブロック設定法", "BlockDefType"},
        {"frame_9", 2, 0, "Opt. (S.)", "任意(標準)", ""},
        {"BlockDefStdFrame", 0, 0, "Std. Type", "標準タイプ", "StdBlockType"},
        {"BlockDefStdFrame", 2, 0, "Opt.(XAFS)", "任意(XAFS)", ""},
        {"BlockDefFileFrame", 0, 0, "Def. File", "定義ファイル", "BlockDefFile"},
        {"BlockDefFileFrame", 2, 0, "Opt./Req.", "選択時必須", ""},
        {"frame_10", 0, 0, "Meas. Time(s)", "計測時間(複数可)", "MeasTimes"},
        {"frame_10", 2, 0, "Opt. (1/300)", "任意(1/300)", ""},
        {"BlockDefUserFrame", 0, 1, "Blocks", "ブロック数", "BlockCount"},
        {"BlockDefUserFrame", 2, 0, "Opt.", "任意", ""},
        {"BlockDefUserFrame", 0, 3, "Unit", "単位", "BlockUnit"},
        {"BlockDefUserFrame", 2, 3, "Opt.", "任意", ""},
    };
    // The row's name carries the frame and the cell, because the same remark, such as "Opt.",
    // stands in several frames and would not tell the rows apart.
    for (const auto &text : texts)
        QTest::addRow("%s %d,%d: %s", text.frame, text.row, text.column, text.english)
            << QString(text.frame) << text.row << text.column << QString(text.english)
            << QString::fromUtf8(text.japanese) << QString(text.editor);
}

// Each field shows its title and remark where the form's labels stood, in the
// interface's language, and the title names the editor below it for a screen
// reader.
void TstSchedule::fieldTexts()
{
    QFETCH(QString, frame);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    QFETCH(QString, editor);
    // Both languages are tried with a new line each, since a line takes its texts when it is built
    // and the translation has to be installed by then.
    for (const QString &shown : {english, japanese}) {
        QTranslator translator;
        // No translator is installed in the first round, which therefore shows the English texts
        // of the source.
        if (shown == japanese)
            QVERIFY(installTranslation(*QCoreApplication::instance(), translator));
        ScheduleEdit line;
        // The file field, built when the operator first chooses blocks from a file.
        line.BlockDefType->setCurrentIndex(1);
        // Taken off as soon as the line and its file field are built and before anything can fail,
        // so the next round and the other cases start without it. The line must still show the
        // texts it was built with.
        QCoreApplication::removeTranslator(&translator);
        const auto *field = line.findChild<FieldFrame *>(frame);
        QVERIFY(field);
        QCOMPARE(field->textAt(row, column), shown);
        // Titles stand at the left and remarks at the right; an empty editor name marks a remark
        // in the table.
        QCOMPARE(field->alignmentAt(row, column),
                 editor.isEmpty() ? Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter
                                  : Qt::AlignLeft | Qt::AlignVCenter);
        // The painted title is no widget, so there is no label to act as a buddy of the editor.
        // The accessible name has to carry the title instead.
        if (!editor.isEmpty())
            QCOMPARE(line.findChild<QWidget *>(editor)->accessibleName(), shown);
    }
}

void TstSchedule::fieldTextsLookAsLabels_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("pointSize"); // 0: the application's
    const QStringList target = {"Target Elm.", "Target Edge"};
    const QStringList required = {"Req.", "Opt."};
    QTest::newRow("two columns") << target << required << 160 << true << 0;
    QTest::newRow("japanese") << QStringList({QString::fromUtf8("対象元素"), "Target Edge"})
                              << QStringList({QString::fromUtf8("必須"), "Opt."}) << 160 << true
                              << 0;
    QTest::newRow("disabled") << target << required << 160 << false << 0;
    QTest::newRow("larger font, given when shown") << target << required << 200 << true << 15;
    // Narrower than the titles: each is cut at its own cell, as a label is.
    QTest::newRow("squeezed") << target << required << 90 << true << 0;
    // An empty label keeps room in its column.
    QTest::newRow("empty title") << QStringList({"", "Target Edge"}) << required << 160 << true
                                 << 0;
    QTest::newRow("one title, remark over both columns")
        << QStringList({"Holder No."}) << QStringList({"Req. (Eiter)"}) << 160 << true << 0;
}

// A field that paints its texts is laid out and drawn as the field with
// labels was: the same editors' places and the same picture.
void TstSchedule::fieldTextsLookAsLabels()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, remarks);
    QFETCH(int, width);
    QFETCH(bool, enabled);
    QFETCH(int, pointSize);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
    QWidget window;
    // A colour of its own for disabled texts, whatever the platform's.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(200, 0, 0));
    window.setPalette(palette);
    auto *row = new QHBoxLayout(&window);
    QList<QWidget *> editors[2];
    QList<QLabel *> labels;
    FieldFrame *painted = nullptr;
    // Builds the same field twice: kind 0 with real labels as the pattern, kind 1 with painted
    // texts. Everything that could alter the picture, such as the frame style, the width and the
    // spacing, is set alike for both.
    for (int kind = 0; kind < 2; kind++) {
        QFrame *frame = kind == 0 ? new QFrame : (painted = new FieldFrame);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setFixedWidth(width);
        auto *grid = new QGridLayout(frame);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(3);
        // A lone title leaves its remark the columns of two editors.
        const int columns = titles.size() == 1 ? 2 : 1;
        for (int i = 0; i < 2; i++) {
            auto *editor = new QLineEdit(QStringLiteral("Cu"));
            // A focused editor draws a cursor and often a coloured border, and only one of the two
            // frames could have it. Without focus the pictures can be compared pixel by pixel.
            editor->setFocusPolicy(Qt::NoFocus); // no cursor in one of the pictures
            grid->addWidget(editor, 1, i);
            editors[kind] << editor;
        }
        for (int i = 0; i < titles.size(); i++) {
            // The pointer is still null in the first pass, so that pass takes the branch with the
            // labels.
            if (painted) {
                painted->addText(titles.at(i), 0, i);
                // The remark of a lone title spans two columns and is aligned at the right of
                // both, just as the label in the other branch is.
                painted->addText(remarks.at(i), 2, i, 1, columns, right);
            } else {
                labels << new QLabel(titles.at(i));
                grid->addWidget(labels.last(), 0, i);
                labels << new QLabel(remarks.at(i));
                labels.last()->setAlignment(right);
                grid->addWidget(labels.last(), 2, i, 1, columns);
            }
        }
        frame->setEnabled(enabled);
        row->addWidget(frame);
    }
    window.show();
    // Positions are final only after the layout has run for the shown window; before that both
    // frames could agree simply because neither was laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (pointSize > 0) {
        // Given once the texts were measured: they are measured again.
        QFont font = window.font();
        font.setPointSize(pointSize);
        window.setFont(font);
        // A changed font makes the layouts post a request instead of running at once. Sending the
        // posted events now applies it before the places are compared.
        QCoreApplication::sendPostedEvents();
    }
    // An empty label has no text to paint: only its room is kept.
    QList<QLabel *> shown;
    // The painted field leaves empty texts out of its list. Empty labels are dropped here too, so
    // that index i means the same text on both sides.
    for (QLabel *label : std::as_const(labels)) {
        if (!label->text().isEmpty())
            shown << label;
    }
    QCOMPARE(painted->texts().size(), shown.size());
    for (int i = 0; i < shown.size(); i++)
        QCOMPARE(painted->textRect(i), shown.at(i)->geometry());
    for (int i = 0; i < 2; i++)
        QCOMPARE(editors[1].at(i)->geometry(), editors[0].at(i)->geometry());
    // The last check takes the whole picture of each frame, including the borders and the colour
    // of disabled texts. The places alone would not show a text drawn in the wrong colour or cut
    // differently.
    QCOMPARE(painted->grab().toImage(), labels.first()->parentWidget()->grab().toImage());
}

void TstSchedule::emptyCellsKeepTheirPlace_data()
{
    QTest::addColumn<bool>("label");
    QTest::newRow("empty frame: no room, but its column") << false;
    QTest::newRow("empty label: a character's room") << true;
}

// The form's empty cells (a label under the line's number, a frame beside its
// block nodes) keep their columns, with the spacing around them, and the room
// they took.
void TstSchedule::emptyCellsKeepTheirPlace()
{
    QFETCH(bool, label);
    QWidget window;
    auto *row = new QVBoxLayout(&window);
    QPushButton *after[2] = {};
    // Two frames with an empty cell between buttons, once made with a real widget and once by
    // FieldFrame. The cell is column 1 and spans both rows.
    for (int kind = 0; kind < 2; kind++) {
        auto *painted = kind == 1 ? new FieldFrame : nullptr;
        QFrame *frame = painted ? painted : new QFrame;
        auto *grid = new QGridLayout(frame);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(3);
        grid->addWidget(new QPushButton(QStringLiteral("before")), 0, 0);
        grid->addWidget(new QPushButton(QStringLiteral("below")), 1, 0);
        // An empty text keeps the room that an empty QLabel asks for; a blank only keeps the
        // column with its spacing, as an empty QFrame does.
        if (painted && label)
            painted->addText(QString(), 0, 1, 2, 1);
        else if (painted)
            painted->addBlank(0, 1, 2, 1);
        else
            grid->addWidget(label ? new QLabel : new QFrame, 0, 1, 2, 1);
        after[kind] = new QPushButton(QStringLiteral("after"));
        grid->addWidget(after[kind], 0, 2);
        // The spare width goes to column 3, which holds nothing. Otherwise the layout would share
        // it among the used columns and hide a difference in the width of column 1.
        grid->setColumnStretch(3, 1);
        row->addWidget(frame);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The button behind the empty cell moves when the cell is too wide or too narrow, so its place
    // tells all that matters about a cell that shows nothing.
    QCOMPARE(after[1]->geometry(), after[0]->geometry());

    ScheduleEdit line;
    // The frames above are only a model; these two lines make sure that the real form still has
    // something in both cells and has not lost a column.
    QVERIFY(line.gridLayout_3->itemAtPosition(2, 0));
    QVERIFY(line.gridLayout_13->itemAtPosition(0, 5));
}

// What a line builds: the fields' frames paint their titles and remarks, and
// the block-file field waits until blocks come from a file, so that neither a
// label nor a hidden part comes back unnoticed.
void TstSchedule::lineWidgetCount()
{
    ScheduleEdit line;
    const auto paintedTexts = [&line] {
        int texts = 0;
        for (const FieldFrame *field : line.findChildren<FieldFrame *>())
            texts += int(field->texts().size());
        return texts;
    };
    // The table of fieldTexts has 35 texts. Two of them, the title and the remark of the file
    // field, belong to a frame that does not exist yet, which leaves 33.
    QCOMPARE(paintedTexts(), 33);
    // Searched by object name among the children: asking the member itself for the widget would
    // build the frame that must not be there.
    QVERIFY(!line.findChild<QWidget *>("BlockDefFileFrame"));
    const qsizetype widgets = line.findChildren<QWidget *>().size();
    qInfo("a line of quick scan builds %lld widgets", qlonglong(widgets));
    // A limit and not an exact number, as Qt's own widgets may have inner children that differ
    // between styles. The message gives the number found.
    QVERIFY2(widgets <= 60, qPrintable(QString::number(widgets)));

    // Its frame, the name and two buttons, in the tab order where the form had them.
    line.BlockDefType->setCurrentIndex(1);
    QCOMPARE(paintedTexts(), 35);
    QCOMPARE(line.findChildren<QWidget *>().size(), widgets + 4);
    // The focus chain also contains frames and other widgets that the Tab key passes over, so the
    // loop goes on until it meets one that accepts focus by Tab.
    const auto nextTabStop = [](QWidget *w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Widgets built later are appended at the end of the focus chain. The order standard type,
    // file name, select, save, times shows that they were moved to their place in between.
    QCOMPARE(nextTabStop(line.StdBlockType), line.BlockDefFile.get());
    QCOMPARE(nextTabStop(line.BlockDefFile.get())->objectName(), "BlockDefFileSelect");
    QCOMPARE(nextTabStop(nextTabStop(line.BlockDefFile.get()))->objectName(), "BlockDefFileSave");
    QCOMPARE(nextTabStop(nextTabStop(nextTabStop(line.BlockDefFile.get()))), line.MeasTimes);
}

void TstSchedule::blockFileNameShown_data()
{
    QTest::addColumn<QString>("setup"); // of the line read
    QTest::addColumn<bool>("typed"); // then typed into the field shown
    QTest::newRow("read with blocks from the file") << "File" << false;
    QTest::newRow("read with standard blocks, file chosen later") << "Standard" << false;
    QTest::newRow("typed after reading") << "File" << true;
}

// The block-file field, built when first shown, shows the name the line holds,
// and the line takes what is typed there.
void TstSchedule::blockFileNameShown()
{
    QFETCH(QString, setup);
    QFETCH(bool, typed);
    ScheduleEdit line;
    line.setValues({"1", "S1", "c", "", "f.dat", "Cu", "K", "-", "-", "-", "Quick", "Trans", setup,
                    "XAFS", "blocks/cu.prm", "300", "1", "eV"});
    // The name is item 14 of the text form. It is there before the field has been asked for, so it
    // must be kept in the line and not only in the editor.
    QCOMPARE(line.values().at(14), "blocks/cu.prm");
    // Changes nothing in the rows that already read "File"; in the "Standard" row this is the
    // moment the field is first shown and has to pick up the name it was not there to receive.
    line.BlockDefType->setCurrentIndex(1);
    QVERIFY(!line.BlockDefFileFrame->isHidden());
    QCOMPARE(line.BlockDefFile->text(), "blocks/cu.prm");
    QString expected = "blocks/cu.prm";
    if (typed) {
        expected = "other.prm";
        line.BlockDefFile->setText(expected);
    }
    QCOMPARE(line.values().at(14), expected);
    // The short description of the setup uses the name as well, so it has to follow the typed text
    // just like the text form.
    QCOMPARE(line.blockSetupText(), line.BlockDefType->currentText() + ' ' + expected);
}

// The buttons of the file field, built with it, open the dialog to read a
// file and to write one.
void TstSchedule::blockFileButtons()
{
    ScheduleEdit line;
    line.BlockDefType->setCurrentIndex(1);
    // The buttons are looked up by name inside the frame. Their clicks must be connected when the
    // frame is built, or they would do nothing.
    line.BlockDefFileFrame->findChild<QPushButton *>("BlockDefFileSave")->click();
    QVERIFY(line.blockFileDialog.isBuilt() && line.blockFileDialog->isVisible());
    QCOMPARE(line.blockFileDialog->acceptMode(), QFileDialog::AcceptSave);
    line.blockFileDialog->hide();
    // The same dialog serves both purposes. After a use for saving it has to be switched back to
    // opening, hence the order of the two clicks.
    line.BlockDefFileFrame->findChild<QPushButton *>("BlockDefFileSelect")->click();
    QVERIFY(line.blockFileDialog->isVisible());
    QCOMPARE(line.blockFileDialog->acceptMode(), QFileDialog::AcceptOpen);
    line.blockFileDialog->hide();
}

void TstSchedule::restoredEdgeNamedAsChecked_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("clean");
    // The edge is given in lower case, so the first check that sees it writes the guess "K" and
    // warns.
    const QStringList first = {"1", "S1", "c", "", "f.dat", "Cu", "k"};
    // Only a change of a box checks the line during the restore; that check
    // names the guessed edge, and the last check finds the name known.
    QTest::newRow("no box changes") << first << false;
    // The three added items are the two dashes before the crystal and the crystal itself. A new
    // line shows Si(311), so a "-" for the crystal changes that box and starts a check in the
    // middle of the restore.
    QTest::newRow("the crystal box changes") << first + QStringList {"-", "-", "-"} << true;
    // Si(311) is what the line already shows, so here the crystal box stays as it is and the scan
    // type is the only box to change.
    QTest::newRow("the scan type changes")
        << first + QStringList {"-", "-", "Si(311)", "Step"} << true;
}

void TstSchedule::restoredEdgeNamedAsChecked()
{
    QFETCH(QStringList, items);
    QFETCH(bool, clean);
    ScheduleEdit line;
    // setValues returns the result of its last check: true only when that one found neither errors
    // nor warnings.
    QCOMPARE(line.setValues(items), clean);
    QCOMPARE(line.TargetCore->text(), QStringLiteral("K"));
    QCOMPARE(line.warns.contains(QStringLiteral("Target Edge is not specified.")), !clean);
    QCOMPARE(Harness::shownBackground(line.TargetCore),
             clean ? QColor(240, 240, 240) : QColor(255, 251, 135));
}

// The message boxes are built when first shown or asked for, and then follow
// every check.
void TstSchedule::boxesBuiltLateFollowChecks()
{
    ScheduleEdit line;
    // isBuilt has to be asked before the text, as reading the text through the member builds the
    // box.
    QVERIFY(!line.errBox.isBuilt());
    // The box was built after the check that found the error, so it must take the current messages
    // when it is made and not wait for the next check.
    QCOMPARE(line.errBox->text(), QStringLiteral("Holder No. must be specified."));
    line.HolderNo->setText(QStringLiteral("3"));
    // From here on the box exists and has to be brought up to date by each check. The signal is
    // emitted by hand because setText does not send it.
    emit line.HolderNo->editingFinished();
    QCOMPARE(line.errBox->text(), QStringLiteral("No. Erros"));
    line.SampleId->clear();
    emit line.SampleId->editingFinished();
    // The warnings box was not built while its warning came up; the click builds and shows it, and
    // it has to hold the text of that earlier check.
    line.Warns->click();
    QVERIFY(line.warnBox->isVisible());
    QCOMPARE(line.warnBox->text(), QStringLiteral("Sample ID is not specified."));
    line.warnBox->hide();
}

void TstSchedule::shownColours_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("field"); // the line's own area when empty
    QTest::addColumn<QColor>("lineColour");
    QTest::addColumn<QColor>("expected");
    const QColor normal(240, 240, 240);
    const QColor warning(255, 251, 135);
    const QColor error(255, 175, 175);
    const QColor running(211, 255, 241);
    // An invalid QColor stands for a line without a colour of its own, which shows the window's
    // background.
    const QColor none;
    QTest::newRow("line edit, normal") << "1"
                                       << "K"
                                       << "HolderNo" << none << normal;
    QTest::newRow("line edit, warning") << "1"
                                        << ""
                                        << "TargetCore" << none << warning;
    QTest::newRow("line edit, error") << ""
                                      << "K"
                                      << "HolderNo" << none << error;
    QTest::newRow("spin box, normal") << "1"
                                      << "K"
                                      << "BlockCount" << none << normal;
    // The colour of the running line must not shine through its fields: an error stays visible as
    // an error and a normal field keeps its own background.
    QTest::newRow("line edit, error, line running") << ""
                                                    << "K"
                                                    << "HolderNo" << running << error;
    QTest::newRow("line edit, normal, line running") << "1"
                                                     << "K"
                                                     << "SampleId" << running << normal;
    QTest::newRow("line not coloured")
        << "1"
        << "K"
        << "" << none << QApplication::palette().color(QPalette::Window);
    QTest::newRow("line running") << "1"
                                  << "K"
                                  << "" << running << running;
    QTest::newRow("line ended well") << "1"
                                     << "K"
                                     << "" << QColor(176, 192, 192) << QColor(176, 192, 192);
    QTest::newRow("line ended badly") << "1"
                                      << "K"
                                      << "" << QColor(255, 192, 192) << QColor(255, 192, 192);
    QTest::newRow("line holder failed") << "1"
                                        << "K"
                                        << "" << QColor(255, 216, 160) << QColor(255, 216, 160);
    QTest::newRow("line stopped") << "1"
                                  << "K"
                                  << "" << QColor(216, 216, 255) << QColor(216, 216, 255);
}

// What the operator sees: the pixels behind a field at each level of the
// checks, and the line's own area in each colour of a run, whatever colour
// it had before; no field or box carries a style sheet for it.
void TstSchedule::shownColours()
{
    QFETCH(QString, holder);
    QFETCH(QString, edge);
    QFETCH(QString, field);
    QFETCH(QColor, lineColour);
    QFETCH(QColor, expected);
    // In a window, as in the schedule: the line's own area is its own to fill.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *linePointer = new ScheduleEdit;
    ScheduleEdit &line = *linePointer;
    layout->addWidget(linePointer);
    line.setValues({holder, "S", "c", "", "f.dat", "Cu", edge});
    window.show();
    // The line first gets another colour, so every row shows a change. The row without a colour
    // proves that an old one is really taken away.
    line.setLineColour(QColor(176, 192, 192));
    line.setLineColour(lineColour);
    // An empty field name means the line itself. Its own area is then sampled instead of an
    // editor's background, which the second argument of shownBackground selects.
    QWidget *shown = field.isEmpty() ? &line : line.findChild<QWidget *>(field);
    QVERIFY(shown);
    QCOMPARE(Harness::shownBackground(shown, field.isEmpty()), expected);
    QCOMPARE(line.lineColour(), lineColour);
    // Colours given through style sheets would look the same in the pixels above, so the absence
    // of a sheet has to be checked separately, for the line and for each named field.
    QVERIFY(line.styleSheet().isEmpty());
    // Asking for the file field builds it, so that the search by name in the loop below finds it
    // along with the others.
    line.BlockDefFile.get(); // built when first used
    for (const char *name :
         {"HolderNo", "SampleId", "TargetElm", "TargetCore", "DataFile", "MeasTimes", "Comment",
          "RefSample", "MeasDark", "Tuning", "MonoCrystal", "ScanType", "MeasMode", "BlockDefType",
          "StdBlockType", "BlockDefFile", "BlockCount", "BlockUnit"})
        QVERIFY2(line.findChild<QWidget *>(name)->styleSheet().isEmpty(), name);
}

// The style keeps a picture of a button or box for each palette it is drawn
// with: a run's colours and a round of checks that takes a warnings mark off
// and puts it back must give no widget of a line a new palette, or each line
// run would leave pictures behind that are never drawn again.
void TstSchedule::colouringKeepsPalettes()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *line = new ScheduleEdit;
    layout->addWidget(line);
    line->setValues({"1", "S", "c", "", "f.dat", "Cu", "K"});
    line->checkValues(-1);
    // This warning comes from outside the checks. It is added after the check because a new check
    // starts its lists afresh and would drop it.
    line->addWarnings({QStringLiteral("data file f.dat was measured at 10:00")}, -1);
    window.show();
    QVERIFY(Harness::looksLikeSheet(line->Warns, markSheet));
    // Notes the palette of every child after the first marks are set. The cache key of a QPalette
    // changes with its content, so an equal key at the end means the widget was given no other
    // palette.
    QHash<QWidget *, qint64> keys;
    for (QWidget *w : line->findChildren<QWidget *>())
        keys.insert(w, w->palette().cacheKey());
    // Runs through several states of a line: running, ended, no colour, running again and failed.
    // A palette that is replaced only at the second use of a colour would also be noticed.
    for (const QColor &colour : {QColor(211, 255, 241), QColor(176, 192, 192), QColor(),
                                 QColor(211, 255, 241), QColor(255, 192, 192)}) {
        line->setLineColour(colour);
        // Between these calls the check removes the warning and addWarnings brings it back. While
        // the marks are held the button is not touched, and on release it finds the same state as
        // before.
        line->holdMarks(true);
        line->checkValues(-1);
        line->addWarnings({QStringLiteral("data file f.dat was measured at 10:00")}, -1);
        line->holdMarks(false);
        line->repaint();
        QCOMPARE(Harness::shownBackground(line, true),
                 colour.isValid() ? colour : QApplication::palette().color(QPalette::Window));
    }
    QVERIFY(Harness::looksLikeSheet(line->Warns, markSheet));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QVERIFY2(it.key()->palette().cacheKey() == it.value(), qPrintable(it.key()->objectName()));
}

void TstSchedule::comboPopupsAsForAnyColouredBox_data()
{
    QTest::addColumn<QColor>("lineColour");
    QTest::newRow("line not coloured") << QColor();
    QTest::newRow("line coloured") << QColor(211, 255, 241);
}

// A line's combo boxes build their popups when first opened, also when the
// line's colour changes; a popup must be the one a box given the same
// colours the ordinary way has.
void TstSchedule::comboPopupsAsForAnyColouredBox()
{
    QFETCH(QColor, lineColour);
    ScheduleEdit line;
    line.show();
    line.setLineColour(QColor(176, 192, 192));
    line.setLineColour(lineColour);
    QCOMPARE(line.lineColour(), lineColour);
    // Has to come before any call of view() or showPopup(), both of which build the popup in a
    // QComboBox. findChild only looks and builds nothing.
    for (QComboBox *box : line.findChildren<QComboBox *>())
        QVERIFY2(!box->findChild<QAbstractItemView *>(), qPrintable(box->objectName()));
    for (QComboBox *box : {line.MeasDark, line.MonoCrystal, line.BlockUnit}) {
        // The box for comparison gets the same parent, so that font and palette are inherited
        // alike, and then the palette of the tested box in the ordinary way.
        auto ordinary = new QComboBox(box->parentWidget());
        for (int i = 0; i < box->count(); i++)
            ordinary->addItem(box->itemText(i));
        ordinary->setPalette(box->palette());
        QCOMPARE(box->palette().color(QPalette::Base), QColor(240, 240, 240));
        // Sizes are compared before the popups open, as that is the state in which the line is
        // laid out.
        QCOMPARE(box->sizeHint(), ordinary->sizeHint());
        QCOMPARE(box->minimumSizeHint(), ordinary->minimumSizeHint());
        box->showPopup();
        ordinary->showPopup();
        QAbstractItemView *view = box->view();
        QAbstractItemView *other = ordinary->view();
        QVERIFY(view->isVisible());
        // The delegate draws the entries, and styles choose its class; another class would draw
        // the list differently although all colours agree.
        QCOMPARE(view->itemDelegate()->metaObject()->className(),
                 other->itemDelegate()->metaObject()->className());
        QCOMPARE(view->palette(), other->palette());
        // The parent of the view is the popup's own frame, which has a palette of its own and
        // shows around the list.
        QCOMPARE(view->parentWidget()->palette(), other->parentWidget()->palette());
        const auto frame = [](QAbstractItemView *v) {
            return qobject_cast<QFrame *>(v->parentWidget())->frameStyle();
        };
        QCOMPARE(frame(view), frame(other));
        QCOMPARE(view->sizeHint(), other->sizeHint());
        box->hidePopup();
        ordinary->hidePopup();
        // The box for comparison is a child of a widget of the line and would otherwise stay
        // there, visible to the next round, until the line is destroyed.
        delete ordinary;
    }
}

void TstSchedule::writtenBlockFile()
{
    ScheduleEdit line;
    // Opens the dialog in the mode for saving and notes this in saveMode; the file name chosen
    // next is then written to and not read.
    line.saveBlockDefFile();
    QVERIFY(line.saveMode);
    QCOMPARE(line.blockFileDialog->acceptMode(), QFileDialog::AcceptSave);
    line.blockFileDialog->hide();
    const QString chosen = m_dir.filePath(QStringLiteral("cu"));
    // Takes the place of the operator's choice in the dialog. The name has no ending: the field
    // keeps it as chosen, while the file on disk gets ".prm".
    line.blockFileSelected(chosen);
    QCOMPARE(line.BlockDefFile->text(), chosen);
    // N, U and B describe the set in use, here the quick one, and QN and QB repeat it under its
    // own name. A record holds index, start, points and time, so 8678.9 with 4665 points and 300 s
    // is the first block; the end, 10078.9, has zeros for both.
    QCOMPARE(fileLines(chosen + QStringLiteral(".prm")),
             QStringList({"N 1", "U 0", "B 0 8678.9 4665 300", "B 1 10078.9 0 0", "QN 1",
                          "QB 0 8678.9 4665 300", "QB 1 10078.9 0 0", "SN 4", "SB 0 8678.9 40 1",
                          "SB 1 8938.9 0 0"}));
}

void TstSchedule::blockFileRoundTrip_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("firstRecord");
    // Half a unit in the last digit of 1.82009 A is worth about 0.02 eV at 6812 eV, so wavelengths
    // and angles need a wider limit than eV and keV, where the same six digits hold the position
    // to a few thousandths.
    QTest::addColumn<double>("tolerance"); // eV, what the 6 written digits allow
    QTest::newRow("eV") << 0 << "SB 0 6812 20 1" << 0.005;
    QTest::newRow("keV") << 1 << "SB 0 6.812 20 1" << 0.005;
    // Six digits of an angle or a wavelength move the positions a little, never the points.
    QTest::newRow("A") << 2 << "SB 0 1.82009 20 1" << 0.05;
    QTest::newRow("deg") << 3 << "SB 0 16.8721 20 1" << 0.05;
}

void TstSchedule::blockFileRoundTrip()
{
    QFETCH(int, unit);
    QFETCH(QString, firstRecord);
    QFETCH(double, tolerance);
    ScheduleEdit source;
    makeFeStepLine(&source);
    // The file and the target must not agree by chance: 20 points differ from the 40 that the
    // first block has by default.
    source.stepSet->nodes.at(0)->setPointsText(QStringLiteral("20"));
    source.BlockCount->setValue(3); // stepBlocks still holds 4
    source.BlockUnit->setCurrentIndex(unit);
    const QString path = m_dir.filePath(QStringLiteral("round.prm"));
    source.saveBlockFile(path);
    QVERIFY(fileLines(path).contains(firstRecord));

    ScheduleEdit target;
    target.ScanType->setCurrentIndex(1);
    target.StdBlockType->setCurrentIndex(2); // other positions than the file's
    // Angles mean energies only with the crystal they were written with.
    target.MonoCrystal->setCurrentIndex(source.MonoCrystal->currentIndex());
    // Positions in the file are absolute, as the first record 6812 for R-300 shows, so the target
    // stays at the file's energies although its own edge is the one of Cu.
    target.loadBlockFile(path);
    QCOMPARE(target.stepSet->blockCount, 3);
    // Three blocks have four nodes, and the fourth is the end of the last one, which a block file,
    // unlike the text form, does contain.
    for (int i = 0; i < 4; i++) {
        const double moved
            = target.stepSet->nodes.at(i)->energy - source.stepSet->nodes.at(i)->energy;
        QVERIFY2(qAbs(moved) < tolerance, qPrintable(QString::number(moved)));
    }
    QCOMPARE(nodeTexts(target.stepSet, 3, &OneBlock::pointsText),
             nodeTexts(source.stepSet, 3, &OneBlock::pointsText));
    QCOMPARE(target.stepSet->nodes.at(0)->isRel, false);
    // The source held four times, "1,2,3,4". Only the three of the blocks written come back,
    // joined with a comma and a space.
    QCOMPARE(target.stepTimes, QStringLiteral("1, 2, 3"));
    QCOMPARE(target.MeasTimes->text(), target.stepTimes);
    QCOMPARE(target.BlockCount->value(), 3);
    QCOMPARE(target.BlockUnit->currentIndex(), unit);
}

void TstSchedule::blockFileSkipsSetInUseRecords()
{
    // Written by a quick line: "B" repeats the quick set, which must not end up in
    // front of the step blocks.
    const QString path = writeFile(QStringLiteral("quick.prm"),
                                   "N 1\nU 0\nB 0 8000 10 5\nB 1 9000 0 0\n"
                                   "QN 1\nQB 0 8000 10 5\nQB 1 9000 0 0\n"
                                   "SN 2\nSB 0 8500 20 1\nSB 1 8600 30 2\nSB 2 8700 0 0\n");
    // A step line reads the file of a quick line. The "B" records come first in the file and
    // describe positions from 8000 eV on; the step set has to take its own from 8500 eV.
    ScheduleEdit line;
    line.ScanType->setCurrentIndex(1);
    line.loadBlockFile(path);
    QCOMPARE(line.stepSet->blockCount, 2);
    QCOMPARE(energies(line.stepSet, 3), QStringList({"8500.00", "8600.00", "8700.00"}));
    QCOMPARE(nodeTexts(line.stepSet, 2, &OneBlock::pointsText), QStringList({"20", "30"}));
    QCOMPARE(line.stepTimes, QStringLiteral("1, 2"));
    // The set that is not shown is read as well, from "QB", so a later switch to the quick scan
    // finds the blocks and the time of the file.
    QCOMPARE(energies(line.quickSet, 2), QStringList({"8000.00", "9000.00"}));
    QCOMPARE(line.quickTimes, QStringLiteral("5"));
}

void TstSchedule::blockFileWidgetsFollowSetInUse_data()
{
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QString>("times");
    QTest::newRow("quick") << 0 << 2 << "10, 20";
    QTest::newRow("step") << 1 << 3 << "1, 2, 3";
}

void TstSchedule::blockFileWidgetsFollowSetInUse()
{
    QFETCH(int, scanType);
    QFETCH(int, blocks);
    QFETCH(QString, times);
    // Unit 1 is keV, so 8.5 in the file means 8500 eV. The two sets differ in count, positions and
    // times, and the widgets can only show the right ones by taking those of the scan type.
    const QString path = writeFile(QStringLiteral("kev.prm"),
                                   "U 1\nQN 2\nQB 0 8.5 100 10\nQB 1 9 100 20\nQB 2 9.5 0 0\n"
                                   "SN 3\nSB 0 8.6 10 1\nSB 1 8.9 30 2\nSB 2 9.1 20 3\n"
                                   "SB 3 9.7 0 0\n");
    ScheduleEdit line;
    line.ScanType->setCurrentIndex(scanType);
    line.loadBlockFile(path);
    QCOMPARE(line.BlockCount->value(), blocks);
    QCOMPARE(line.BlockUnit->currentText(), QStringLiteral("keV"));
    QCOMPARE(line.MeasTimes->text(), times);
    QCOMPARE(line.setInUse()->blockCount, blocks);
    QCOMPARE(line.setInUse()->nodes.at(0)->energy, scanType == 0 ? 8500. : 8600.);
    // Block indices start at 0, so this is the time of the second block: 20 from "QB 1" or 2 from
    // "SB 1".
    QCOMPARE(line.measTime(1), scanType == 0 ? 20. : 2.);
    // Shown in keV, the points kept and the deltas derived from them.
    QCOMPARE(line.quickSet->nodes.at(1)->startPosText(), QStringLiteral("9"));
    // The file has no steps. The step is worked out in the shown unit, from 8.5 to 9 keV in 100
    // points, 0.5 / 100 = 0.005.
    QCOMPARE(line.quickSet->nodes.at(0)->deltaText(), QStringLiteral("0.005"));
}

void TstSchedule::file9809NeverRead()
{
    // The first line marks measured data, but valid block records follow it. If the file were
    // read, the quick set would move to 100 and 200 eV and the times to 5, which the checks below
    // would notice.
    const QString path
        = writeFile(QStringLiteral("data.dat"),
                    "  9809     KEK-PF  BL-12C\nQN 2\nQB 0 100 10 5\nQB 1 200 0 0\n");
    ScheduleEdit line;
    const QStringList before = energies(line.quickSet, 2);
    line.loadBlockFile(path);
    // The dialog offers such files too. Choosing one names it in the field, while blocks, count
    // and times of the line stay untouched.
    line.blockFileSelected(path);
    QCOMPARE(line.BlockDefFile->text(), path);
    QCOMPARE(energies(line.quickSet, 2), before);
    QCOMPARE(line.quickBlocks, 1);
    QCOMPARE(line.quickTimes, QStringLiteral("300"));
}

void TstSchedule::is9809File_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    // Only the first line is looked at: 1 means that 9809 stands in it, 0 that it does not, as in
    // the row that has it in the second line.
    QTest::newRow("first line") << QByteArray("# 9809 format\nx\n") << 1;
    QTest::newRow("second line") << QByteArray("QN 1\n9809\n") << 0;
    QTest::newRow("block file") << QByteArray("N 1\nU 0\n") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TstSchedule::is9809File()
{
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QCOMPARE(ScheduleEdit::is9809File(writeFile(QStringLiteral("kind.txt"), content)), result);
    // A file that cannot be opened gives a third answer, 2, so that a caller can tell it from a
    // readable file of another kind.
    QCOMPARE(ScheduleEdit::is9809File(m_dir.filePath(QStringLiteral("missing.prm"))), 2);
}

void TstSchedule::onlyQuickRecords()
{
    // The lines end with a carriage return as on Windows. It must not become part of the last
    // item, or the times 5 and 6 could not be read as numbers.
    const QString path = writeFile(QStringLiteral("q.prm"),
                                   "QN 2\r\nQB 0 8800 10 5\r\nQB 1 8900 20 6\r\nQB 2 9000 0 0\r\n");
    ScheduleEdit line;
    line.ScanType->setCurrentIndex(1);
    // Four step blocks have five nodes. They are noted after the switch to the step scan and must
    // be the same after the reading, as the file says nothing about them.
    const QStringList stepBefore = energies(line.stepSet, 5);
    line.loadBlockFile(path);
    QCOMPARE(line.quickBlocks, 2);
    QCOMPARE(line.quickTimes, QStringLiteral("5, 6"));
    QCOMPARE(energies(line.quickSet, 3), QStringList({"8800.00", "8900.00", "9000.00"}));
    QCOMPARE(line.stepBlocks, 4);
    QCOMPARE(line.stepSet->blockCount, 4);
    QCOMPARE(energies(line.stepSet, 5), stepBefore);
    // The times of the file belong to the quick scan and go into quickTimes. The field shows the
    // step scan's and must not take them over.
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("1,1,1,1"));
}

void TstSchedule::emptyBlockFile()
{
    const QString path = writeFile(QStringLiteral("empty.prm"), QByteArray());
    ScheduleEdit line;
    const QStringList quickBefore = energies(line.quickSet, 2);
    line.loadBlockFile(path);
    QCOMPARE(energies(line.quickSet, 2), quickBefore);
    QCOMPARE(line.quickSet->blockCount, 1);
    // No times in the file: a line never measures 0 s for want of them.
    QCOMPARE(line.stepTimes, QStringLiteral("1,1,1,1"));
    QCOMPARE(line.MeasTimes->text(), QStringLiteral("300"));
}

void TstSchedule::unopenableBlockFiles()
{
    ScheduleEdit line;
    const QStringList before = line.values();
    // Both ways of reading must leave the line alone when there is no file, without clearing it
    // first in expectation of new values.
    line.loadBlockFile(m_dir.filePath(QStringLiteral("missing.prm")));
    line.readBlockFromNormal(m_dir.filePath(QStringLiteral("missing.prm")));
    QCOMPARE(line.values(), before);
    QCOMPARE(line.quickTimes, QStringLiteral("300"));

    // The message names the file with the ending that saving adds, not the name that was passed
    // in.
    const QString target = m_dir.filePath(QStringLiteral("no/such/dir/b.prm"));
    QSignalSpy spy(&line, &ScheduleEdit::log);
    // Has to be announced before the call that causes it. Qt Test also fails the case when the
    // expected message does not come.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't write block-file \"%1\"").arg(target)));
    line.saveBlockFile(m_dir.filePath(QStringLiteral("no/such/dir/b")));
    // One entry for the operator in the line's log, in red, beside the message for the developer
    // announced above.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Can't write block file [%1]").arg(target));
    QCOMPARE(spy.at(0).at(1).value<QColor>(), QColor(Qt::red));
}

// A write that fails half-way, as on a full disk, leaves the old file whole.
void TstSchedule::failedBlockFileWrite()
{
#ifdef Q_OS_UNIX
    // The old content is itself a valid block file and longer than the limit set below, so a file
    // cut at 16 bytes could not be mistaken for it.
    const QByteArray old = "N 1\nU 0\nQN 1\nQB 0 8000 10 5\nQB 1 9000 0 0\n";
    const QString path = writeFile(QStringLiteral("kept.prm"), old);
    ScheduleEdit line;
    QSignalSpy spy(&line, &ScheduleEdit::log);
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays as it was, because an ordinary process
    // may raise its soft limit again only up to the hard one.
    small.rlim_cur = 16; // bytes
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead, just as a full disk would give.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^Can't write block-file ")));
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    line.saveBlockFile(path);
    // The limit holds for the whole process, including a log file of the test itself, so it is
    // lifted right after the call and before a check can return from the function.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // The failure must be reported once, and the old content must still be complete: keeping the
    // file without telling the operator would be as misleading as the reverse.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Can't write block file [%1]").arg(path));
    QCOMPARE(spy.at(0).at(1).value<QColor>(), QColor(Qt::red));
#else
    QSKIP("No file size limit to make a write fail on this system.");
#endif
}

void TstSchedule::blockFileTimes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("scanType");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("measTimes");
    // The case chooses the variable by the scan type: for a step line it looks at quickTimes, for
    // a quick line at stepTimes.
    QTest::addColumn<QString>("otherTimes"); // kept for the scan type not selected

    // Two blocks and three records. The last record is the end and its time of 0 belongs to no
    // block, so the times are "10, 20" and not "10, 20, 0".
    const QByteArray quick = "QN 2\nQB 0 8800 10 10\nQB 1 8900 20 20\nQB 2 9000 0 0\n";
    const QByteArray step = "SN 3\nSB 0 8600 10 1\nSB 1 8900 30 2\nSB 2 9100 20 3\nSB 3 9700 0 0\n";
    QTest::newRow("empty file, quick") << QByteArray() << 0 << "500"
                                       << "500"
                                       << "1,1,1,1";
    QTest::newRow("empty file, step") << QByteArray() << 1 << "2,2,2,2"
                                      << "2,2,2,2"
                                      << "300";
    QTest::newRow("foreign text") << QByteArray("Dear operator,\nno blocks here.\n") << 0 << "500"
                                  << "500"
                                  << "1,1,1,1";
    QTest::newRow("only quick records, step line") << quick << 1 << "2,2,2,2"
                                                   << "2,2,2,2"
                                                   << "10, 20";
    QTest::newRow("only step records, quick line") << step << 0 << "500"
                                                   << "500"
                                                   << "1, 2, 3";
    QTest::newRow("whole file, quick") << quick + step << 0 << "500"
                                       << "10, 20"
                                       << "1, 2, 3";
    QTest::newRow("whole file, step") << quick + step << 1 << "2,2,2,2"
                                      << "1, 2, 3"
                                      << "10, 20";
    // The count of 1 makes "QB 1" the end of the only block, so its time of 6 is not used, and "QB
    // 2" lies beyond the end altogether.
    QTest::newRow("records beyond the count")
        << QByteArray("QN 1\nQB 0 8800 10 5\nQB 1 8900 20 6\nQB 2 9000 0 0\n") << 0 << "500"
        << "5"
        << "1,1,1,1";
}

// Times change only where the file gives them, one per block.
void TstSchedule::blockFileTimes()
{
    QFETCH(QByteArray, content);
    QFETCH(int, scanType);
    QFETCH(QString, before);
    QFETCH(QString, measTimes);
    QFETCH(QString, otherTimes);
    ScheduleEdit line;
    line.ScanType->setCurrentIndex(scanType);
    // The text differs from the default of its scan type, so a line that kept it can be told from
    // one that went back to the default.
    line.MeasTimes->setText(before);
    line.loadBlockFile(writeFile(QStringLiteral("times.prm"), content));
    QCOMPARE(line.MeasTimes->text(), measTimes);
    QCOMPARE(scanType == 1 ? line.quickTimes : line.stepTimes, otherTimes);
}

void TstSchedule::blockFileRecords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("starts"); // as shown after reading
    QTest::addColumn<QStringList>("energies"); // eV
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("measTimes");

    // Cu K edge at 8978.9 eV.
    QTest::newRow("relative in eV")
        << QByteArray("U 0\nQN 1\nQB 0 R-100 50 2\nQB 1 R200 0 0\n") << "eV"
        << QStringList({"R-100", "R200"}) << QStringList({"8878.90", "9178.90"})
        << QStringList {"50"} << "2";
    // Relative texts are in the unit of the file: R-0.1 in keV is 100 eV below the edge, 8978.9 -
    // 100 = 8878.9 eV.
    QTest::newRow("relative in keV")
        << QByteArray("U 1\nQN 1\nQB 0 R-0.1 50 2\nQB 1 R0.2 0 0\n") << "keV"
        << QStringList({"R-0.1", "R0.2"}) << QStringList({"8878.90", "9178.90"})
        << QStringList {"50"} << "2";
    QTest::newRow("absolute in keV")
        << QByteArray("U 1\nQN 2\nQB 0 8.8 10 1\nQB 1 9 20 2\nQB 2 9.2 0 0\n") << "keV"
        << QStringList({"8.8", "9", "9.2"}) << QStringList({"8800.00", "9000.00", "9200.00"})
        << QStringList({"10", "20"}) << "1, 2";
    QTest::newRow("QN without a count is one block")
        << QByteArray("QN\nQB 0 8800 10 5\nQB 1 9000 0 0\nQB 2 9100 0 0\n") << "eV"
        << QStringList({"8800", "9000"}) << QStringList({"8800.00", "9000.00"})
        << QStringList {"10"} << "5";
    // The record has no time, so the line keeps its 300, and the end needs only its position.
    QTest::newRow("records with too few items")
        << QByteArray("QN 1\nQB 0 8800 10\nQB 1 9000\n") << "eV" << QStringList({"8800", "9000"})
        << QStringList({"8800.00", "9000.00"}) << QStringList {"10"} << "300";
    // A record that has only its index gives no position and is passed over; the complete record
    // with the same index behind it counts.
    QTest::newRow("record of only an index")
        << QByteArray("QN 1\nQB 0\nQB 0 8800 10 5\nQB 1 9000 0 0\n") << "eV"
        << QStringList({"8800", "9000"}) << QStringList({"8800.00", "9000.00"})
        << QStringList {"10"} << "5";
}

void TstSchedule::blockFileRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, unit);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, energies);
    QFETCH(QStringList, points);
    QFETCH(QString, measTimes);
    ScheduleEdit line;
    line.loadBlockFile(writeFile(QStringLiteral("records.prm"), content));
    QCOMPARE(line.BlockUnit->currentText(), unit);
    // There is one number of points for each block, so the length of this list is the expected
    // block count, and the list of starts is one longer for the end.
    QCOMPARE(line.BlockCount->value(), points.size());
    QCOMPARE(nodeTexts(line.quickSet, starts.size(), &OneBlock::startPosText), starts);
    // The leading colons are needed because the fetched column has the same name as the helper and
    // hides it inside this function.
    QCOMPARE(::energies(line.quickSet, energies.size()), energies);
    QCOMPARE(nodeTexts(line.quickSet, points.size(), &OneBlock::pointsText), points);
    QCOMPARE(line.MeasTimes->text(), measTimes);
}

void TstSchedule::outOfRangeRecords_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("replaces");
    // Units run from 0 to 3, for eV, keV, A and deg, and counts from 1 to 10. The rows take values
    // just outside, far outside, and no numbers.
    QTest::newRow("U 7") << "U 7"
                         << "U 1";
    QTest::newRow("U -1") << "U -1"
                          << "U 1";
    QTest::newRow("U x") << "U x"
                         << "U 1";
    QTest::newRow("QN 2147483647") << "QN 2147483647"
                                   << "QN 2";
    QTest::newRow("QN 0") << "QN 0"
                          << "QN 2";
    QTest::newRow("QN 11") << "QN 11"
                           << "QN 2";
    QTest::newRow("SN 11") << "SN 11"
                           << "SN 3";
    QTest::newRow("SN abc") << "SN abc"
                            << "SN 3";
}

// A unit or a count the line cannot hold: the file is refused as a whole.
void TstSchedule::outOfRangeRecords()
{
    QFETCH(QString, record);
    QFETCH(QString, replaces);
    // The content is a good file with other blocks, times and unit than the line has. In the rows
    // for "SN" the bad record follows complete quick records, so a reader that applies each record
    // at once would leave the quick set changed.
    QString content
        = QStringLiteral("N 2\nU 1\nQN 2\nQB 0 8.5 100 10\nQB 1 9 100 20\nQB 2 9.5 0 0\n"
                         "SN 3\nSB 0 8.6 10 1\nSB 1 8.9 30 2\nSB 2 9.1 20 3\n"
                         "SB 3 9.7 0 0\n");
    // The line break is part of the pattern, so that only a whole record is matched at its end and
    // not the beginning of a longer number.
    content.replace(replaces + QLatin1Char('\n'), record + QLatin1Char('\n'));
    const QString path = writeFile(QStringLiteral("range.prm"), content.toUtf8());
    ScheduleEdit line;
    makeFeStepLine(&line);
    const QString before = m_dir.filePath(QStringLiteral("before.prm"));
    // The text form holds only the set in use, but a block file holds both sets. Saving before and
    // after therefore also shows a change in the hidden quick set.
    line.saveBlockFile(before);
    const QStringList items = line.values();
    const QString quickTimes = line.quickTimes;
    QSignalSpy spy(&line, &ScheduleEdit::log);

    line.loadBlockFile(path);
    QCOMPARE(spy.size(), 1);
    const QString msg = spy.at(0).at(0).toString();
    // The operator has to find the place: the message contains the file and the refused record,
    // each in square brackets.
    QVERIFY2(msg.contains(QLatin1Char('[') + path + QLatin1Char(']'))
                 && msg.contains(QLatin1Char('[') + record + QLatin1Char(']')),
             qPrintable(msg));
    QCOMPARE(spy.at(0).at(1).value<QColor>(), QColor(Qt::red));
    QCOMPARE(line.values(), items);
    QCOMPARE(line.quickTimes, quickTimes);
    QCOMPARE(line.quickSet->unit, int(UnitEV));
    QCOMPARE(line.stepSet->unit, int(UnitEV));
    QCOMPARE(line.quickBlocks, 1);
    const QString after = m_dir.filePath(QStringLiteral("after.prm"));
    line.saveBlockFile(after);
    QCOMPARE(fileLines(after), fileLines(before));
}

void TstSchedule::blockDialogStartDir_data()
{
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("dir"); // made absolute against the working directory
    const QString home = m_home.path();
    // The location of the schedule files comes before the root directory when both are given, and
    // a leading tilde stands for the home directory.
    QTest::newRow("~/data") << QByteArray("CSV_FILE_LOCATION ~/data\nROOT_DIR /tmp\n")
                            << QStringList() << home + QStringLiteral("/data");
    // The argument wins over the setting of the same meaning in the file. The tilde is replaced in
    // the middle of a name as well: with a home of /tmp/h the result is the relative path
    // "a/tmp/hb".
    QTest::newRow("a~b from -root")
        << QByteArray("ROOT_DIR /tmp\n") << QStringList({"-root", "a~b"})
        << QStringLiteral("a") + home + QStringLiteral("b");
    QTest::newRow("ROOT_DIR") << QByteArray("ROOT_DIR ~/r\n") << QStringList()
                              << home + QStringLiteral("/r");
    // An empty location counts as none, and without a root directory either the home directory is
    // what remains.
    QTest::newRow("empty") << QByteArray("CSV_FILE_LOCATION \"\"\n") << QStringList() << home;
    QTest::newRow("none") << QByteArray() << QStringList() << home;
}

void TstSchedule::blockDialogStartDir()
{
    QFETCH(QByteArray, cfg);
    QFETCH(QStringList, args);
    QFETCH(QString, dir);
    // Only the row with the relative name is changed by this; absoluteFilePath returns an absolute
    // path as it is.
    const QString absolute = QDir(m_dir.path()).absoluteFilePath(dir);
    QVERIFY(QDir().mkpath(absolute)); // the dialog ignores missing directories
    config.clear();
    // The arguments are read before the file, and the file's value must not replace theirs.
    config.parseArgs(args);
    QVERIFY(config.readFile(writeFile(QStringLiteral("dirs.cfg"), cfg)));
    ScheduleEdit line;
    // The line was built under the settings of the row, and the fixture is back before the dialog
    // is asked for. The dialog must open where the settings at the line's construction said.
    loadFixture();
    // Both sides are resolved to their canonical form, since a temporary directory may be reached
    // through a symbolic link and then has two spellings.
    QCOMPARE(QFileInfo(line.blockFileDialog->directory().absolutePath()).canonicalFilePath(),
             QFileInfo(absolute).canonicalFilePath());
    QCOMPARE(line.blockFileDialog->nameFilters(),
             QStringList({"Block Def (*.prm)", "9809 (*.dat)", "any (* *.*)"}));
    QCOMPARE(line.blockFileDialog->fileMode(), QFileDialog::ExistingFile);
}

QTEST_MAIN(TstSchedule)
#include "tst_schedule.moc"
