/*
 * Drives energy-block widgets through their fields and setters and compares the texts, energies
 * and signals that result. The element table is loaded once, since the edges come from it; init()
 * then gives each test row a fresh quick and step set on the Cu edge, and cleanup() deletes them.
 * A typical test applies a standard setup, performs one operation and reads the set back through
 * startTexts(), pointsTexts() and deltaTexts(). The crystal spacing in the global units outlives a
 * test, so init() sets it again. The tests of late node building and tab order put sets into a
 * window of their own.
 */
#include "app/TextUtils.h"
#include "schedule/BlockRules.h"
#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "xray/Units.h"
#include "xray/XrayDataBase.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

// Energy blocks: node texts and typing, the points/delta arithmetic of a block
// set, units, relative notation, standard setups and measurement times.
class TstBlocks : public QObject
{
    Q_OBJECT

private:
    double m_cuEdge = 0; // eV, from the built-in table
    // Both sets are made in init() without a parent and deleted in cleanup(), so a test that lends
    // one to a window has to take it back first.
    Blocks *m_quick = nullptr;
    Blocks *m_step = nullptr;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void numberTexts_data();
    void numberTexts();

    void stdSetups_data();
    void stdSetups();
    void unknownStdSetupChangesNothing();

    void typing_data();
    void typing();
    void typedValuesInSet_data();
    void typedValuesInSet();
    void signalsOnlyOnChange();

    void unitChange_data();
    void unitChange();
    void angleUnitsKeepPoints_data();
    void angleUnitsKeepPoints();
    void relAndAbs_data();
    void relAndAbs();
    void edgeChangeKeepsOffsets_data();
    void edgeChangeKeepsOffsets();
    void angleUnit();

    void blockCounts_data();
    void blockCounts();
    void lateNodesAsIfBuiltAtOnce_data();
    void lateNodesAsIfBuiltAtOnce();
    void tabGoesFromNodeToNode();

    void measTimes_data();
    void measTimes();
};

namespace {

// The texts of the first count nodes of a set.
QStringList texts(const Blocks *set, int count, QString (OneBlock::*text)() const)
{
    // Reading through nodes.at() builds a node that does not exist yet, so even these const
    // helpers can add widgets to the set.
    QStringList result;
    for (int i = 0; i < count; i++)
        result << (set->nodes.at(i)->*text)();
    return result;
}

// One text more than there are blocks: the node after the last block holds the position where that
// block ends.
QStringList startTexts(const Blocks *set)
{
    return texts(set, set->blockCount + 1, &OneBlock::startPosText);
}

// Stops one short of startTexts(), because the closing node has no points or delta of its own; its
// fields for them are disabled.
QStringList pointsTexts(const Blocks *set)
{
    return texts(set, set->blockCount, &OneBlock::pointsText);
}

QStringList deltaTexts(const Blocks *set)
{
    return texts(set, set->blockCount, &OneBlock::deltaText);
}

// The name is the object name of a child line edit. An unknown name gives null, and the callers
// use the result directly.
QLineEdit *field(OneBlock *node, const char *name)
{
    return node->findChild<QLineEdit *>(QLatin1String(name));
}

// Typing into a field and leaving it, as the operator does.
void type(OneBlock *node, const char *name, const QString &text)
{
    // setText() does not emit editingFinished(), so the signal is sent by hand; without it the
    // node would not take the text as an entry.
    QLineEdit *edit = field(node, name);
    edit->setText(text);
    emit edit->editingFinished();
}

enum Set { Quick, Step };
// Offsets in eV from the edge. Five positions bound four blocks, 260, 90, 450 and 600 eV wide; the
// expected deltas below are these widths divided by the points.
const QStringList xafsStepStarts = {"R-300", "R-40", "R50", "R500", "R1100"};

} // namespace

void TstBlocks::initTestCase()
{
    xrayDataBase.load(QStringLiteral(":XrayDataBase2.txt"));
    // The table gives energies in keV, hence the factor 1000. The expected values below are worked
    // out for 8978.9 eV, so another table value should stop the run here and not in dozens of
    // rows.
    m_cuEdge = xrayDataBase.atomOf(QStringLiteral("Cu")).edges.at(0).energy * 1000;
    QCOMPARE(m_cuEdge, 8978.9);
}

void TstBlocks::init()
{
    // angleUnit() leaves another spacing in this global, so it is put back before the new sets are
    // made.
    units.setD(3.13553);
    m_quick = new Blocks;
    m_step = new Blocks;
    for (Blocks *set : {m_quick, m_step}) {
        // Ten blocks need eleven nodes, the last one for the end position.
        set->setupNodes(10);
        // A new set is expected to start on the Cu edge already. QCOMPARE of doubles allows a tiny
        // relative difference; setEdge() then makes the value exactly the table's.
        QCOMPARE(set->edge, m_cuEdge);
        set->setEdge(m_cuEdge);
    }
}

void TstBlocks::cleanup()
{
    delete m_quick;
    delete m_step;
}

// Texts carry six significant digits and switch to an exponent as printf's %g does: from 1e6
// upwards and below 0.0001, so 0.0003 stays plain and 0.0000123 does not.
void TstBlocks::numberTexts_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 8679.0 << "8679";
    QTest::newRow("rounded") << 1400.0 / 4665 << "0.300107";
    QTest::newRow("negative") << -40.0 << "-40";
    QTest::newRow("exponent") << 1e6 << "1e+06";
    QTest::newRow("6 digits") << 10084.36029 << "10084.4";
    QTest::newRow("large") << 1234567.0 << "1.23457e+06";
    QTest::newRow("small plain") << 0.0003 << "0.0003";
    QTest::newRow("small exponent") << 0.0000123 << "1.23e-05";
    QTest::newRow("zero") << 0.0 << "0";
}

void TstBlocks::numberTexts()
{
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(numberText(x), text);
}

void TstBlocks::stdSetups_data()
{
    QTest::addColumn<int>("before"); // setup applied first, -1 none
    QTest::addColumn<int>("idx");
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("deltas");

    // The first four positions bound three blocks; XANES ends at R500 where XAFS goes on to R1100.
    const QStringList xanesStarts = xafsStepStarts.mid(0, 4);
    // 1400 / 0.3 truncates to 4666, whose delta 0.300043 gives 4665.
    QTest::newRow("XAFS quick") << -1 << 0 << int(Quick) << QStringList {"R-300", "R1100"}
                                << QStringList {"4665"} << QStringList {"0.300107"};
    // Deltas are width by points: 260 / 40 = 6.5, 90 / 300 = 0.3, 450 / 180 = 2.5 and 600 / 100 =
    // 6.
    QTest::newRow("XAFS step") << -1 << 0 << int(Step) << xafsStepStarts
                               << QStringList {"40", "300", "180", "100"}
                               << QStringList {"6.5", "0.3", "2.5", "6"};
    // 800 / 0.3 truncates to 2666, shown with the delta 0.300075. Dividing 800 by that gives
    // 2666.0002, so here the first count already stands, unlike the XAFS one.
    QTest::newRow("XANES quick") << -1 << 1 << int(Quick) << QStringList {"R-300", "R500"}
                                 << QStringList {"2666"} << QStringList {"0.300075"};
    QTest::newRow("XANES step") << -1 << 1 << int(Step) << xanesStarts
                                << QStringList {"40", "300", "45"}
                                << QStringList {"6.5", "0.3", "10"};
    QTest::newRow("EXAFS quick") << -1 << 2 << int(Quick) << QStringList {"R-300", "R1100"}
                                 << QStringList {"4665"} << QStringList {"0.300107"};
    // Differs from the XAFS step set in the second block alone, which has 90 points 1 eV apart
    // where XAFS has 300.
    QTest::newRow("EXAFS step") << -1 << 2 << int(Step) << xafsStepStarts
                                << QStringList {"40", "90", "180", "100"}
                                << QStringList {"6.5", "1", "2.5", "6"};
    // A second setup must not keep anything of the first.
    QTest::newRow("XANES after XAFS, quick")
        << 0 << 1 << int(Quick) << QStringList {"R-300", "R500"} << QStringList {"2666"}
        << QStringList {"0.300075"};
    // Goes from four blocks to three, so a block left over from XAFS would show in the count and
    // in the texts.
    QTest::newRow("XANES after XAFS, step")
        << 0 << 1 << int(Step) << xanesStarts << QStringList {"40", "300", "45"}
        << QStringList {"6.5", "0.3", "10"};
    QTest::newRow("XAFS after XANES, quick")
        << 1 << 0 << int(Quick) << QStringList {"R-300", "R1100"} << QStringList {"4665"}
        << QStringList {"0.300107"};
    QTest::newRow("XAFS again, quick") << 0 << 0 << int(Quick) << QStringList {"R-300", "R1100"}
                                       << QStringList {"4665"} << QStringList {"0.300107"};
    QTest::newRow("XAFS after EXAFS, step")
        << 2 << 0 << int(Step) << xafsStepStarts << QStringList {"40", "300", "180", "100"}
        << QStringList {"6.5", "0.3", "2.5", "6"};
}

void TstBlocks::stdSetups()
{
    QFETCH(int, before);
    QFETCH(int, idx);
    QFETCH(int, set);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, points);
    QFETCH(QStringList, deltas);

    if (before >= 0)
        QVERIFY(Blocks::applyStdSetup(before, m_quick, m_step));
    QVERIFY(Blocks::applyStdSetup(idx, m_quick, m_step));
    // One call of applyStdSetup() fills both sets; the row picks the one to look at.
    const Blocks *blocks = set == Quick ? m_quick : m_step;
    QCOMPARE(blocks->blockCount, points.size());
    QCOMPARE(startTexts(blocks), starts);
    QCOMPARE(pointsTexts(blocks), points);
    QCOMPARE(deltaTexts(blocks), deltas);
    // The node at index blockCount only ends the last block, so it must not accept a point count.
    QVERIFY(!field(blocks->nodes.at(blocks->blockCount), "Points")->isEnabled());
    QCOMPARE(blocks->unit, int(UnitEV));
}

void TstBlocks::unknownStdSetupChangesNothing()
{
    // Fills the sets first, so that a refused setup which cleared or altered them would be
    // noticed. The numbers -1 and 3 lie just outside the known setups 0 to 2.
    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    for (int idx : {-1, 3}) {
        QVERIFY(!Blocks::applyStdSetup(idx, m_quick, m_step));
        QCOMPARE(m_step->blockCount, 4);
        QCOMPARE(startTexts(m_step), xafsStepStarts);
        QCOMPARE(pointsTexts(m_quick), QStringList {"4665"});
    }
}

void TstBlocks::typing_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("energy"); // edge 8978.9 eV
    QTest::addColumn<bool>("rel");
    QTest::addColumn<QString>("shown");

    QTest::newRow("eV r-50") << int(UnitEV) << "r-50" << 8928.9 << true << "R-50";
    // R without a usable number counts as offset 0, which puts the node on the edge; text without
    // R and without a number gives 0 eV.
    QTest::newRow("eV R alone") << int(UnitEV) << "R" << 8978.9 << true << "R0";
    QTest::newRow("eV R+") << int(UnitEV) << "R+100" << 9078.9 << true << "R100";
    QTest::newRow("eV absolute") << int(UnitEV) << "9000" << 9000.0 << false << "9000";
    QTest::newRow("eV no number") << int(UnitEV) << "abc" << 0.0 << false << "0";
    QTest::newRow("eV relative no number") << int(UnitEV) << "Rabc" << 8978.9 << true << "R0";
    QTest::newRow("keV absolute") << int(UnitKeV) << "9.1" << 9100.0 << false << "9.1";
    QTest::newRow("keV relative") << int(UnitKeV) << "R0.05" << 9028.9 << true << "R0.05";
    // The energy is about 12398.42 / wavelength: 12398.42 / 1.38 = 8984.37 eV.
    QTest::newRow("A absolute") << int(UnitA) << "1.38" << 8984.365478798592 << false << "1.38";
    QTest::newRow("deg absolute") << int(UnitDeg) << "12.7" << 8993.040907208691 << false << "12.7";
    // Offsets in these units are taken in the unit, the mirror of how they are shown.
    QTest::newRow("A relative") << int(UnitA) << "R-0.01" << 9044.399255479722 << true << "R-0.01";
    // The edge lies at about 12.7204 degrees, so R0.5 means 13.2204 degrees or 8645.02 eV. A
    // positive offset in degrees lowers the energy; a negative one in A raises it.
    QTest::newRow("deg relative") << int(UnitDeg) << "R0.5" << 8645.023725452102 << true << "R0.5";
}

void TstBlocks::typing()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(double, energy);
    QFETCH(bool, rel);
    QFETCH(QString, shown);

    // A node outside a set has nobody to hand it edge and unit, so both are assigned before the
    // typing.
    OneBlock node;
    node.edge = m_cuEdge;
    node.unit = unit;
    QSignalSpy moved(&node, &OneBlock::newStartPos);
    type(&node, "StartPos", text);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(node.isRel, rel);
    QVERIFY2(qAbs(node.energy - energy) < 1e-6, qPrintable(QString::number(node.energy, 'g', 17)));
    // Typing leaves the text as entered; only showNode() rewrites it in the node's own notation,
    // such as "r-50" to "R-50".
    QCOMPARE(node.startPosText(), text);
    node.showNode();
    QCOMPARE(node.startPosText(), shown);
}

void TstBlocks::typedValuesInSet_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("deltas");

    // Step set of the XAFS setup: points 40, 300, 180, 100; deltas 6.5, 0.3, 2.5, 6.
    const int eV = UnitEV;
    // Moving the border between two blocks changes both widths: 250 / 40 = 6.25 and 100 / 300 =
    // 0.333333. The points stay and the deltas follow.
    QTest::newRow("inner position keeps both points")
        << eV << "StartPos" << 1 << "R-50" << QStringList {"40", "300", "180", "100"}
        << QStringList {"6.25", "0.333333", "2.5", "6"};
    QTest::newRow("first position")
        << eV << "StartPos" << 0 << "R-340" << QStringList {"40", "300", "180", "100"}
        << QStringList {"7.5", "0.3", "2.5", "6"};
    // Typed into the closing node, which widens the last block to 700 eV: 700 / 100 = 7.
    QTest::newRow("end of last block")
        << eV << "StartPos" << 4 << "R1200" << QStringList {"40", "300", "180", "100"}
        << QStringList {"6.5", "0.3", "2.5", "7"};
    QTest::newRow("points give delta")
        << eV << "Points" << 2 << "90" << QStringList {"40", "300", "90", "100"}
        << QStringList {"6.5", "0.3", "5", "6"};
    // 90 / 0.25 = 360 points; here the count follows the delta.
    QTest::newRow("delta gives points")
        << eV << "Delta" << 1 << "0.25" << QStringList {"40", "360", "180", "100"}
        << QStringList {"6.5", "0.25", "2.5", "6"};
    // A typed count stays: 90 / 11 shows as 8.18182, which alone would give 10.99999.
    QTest::newRow("typed count kept")
        << eV << "Points" << 1 << "11" << QStringList {"40", "11", "180", "100"}
        << QStringList {"6.5", "8.18182", "2.5", "6"};
    // 90 / 29 shows as 3.10345, and 90 / 3.10345 = 28.99998 would truncate to 28 if the count were
    // worked out again from the shown delta.
    QTest::newRow("typed count kept, 29")
        << eV << "Points" << 1 << "29" << QStringList {"40", "29", "180", "100"}
        << QStringList {"6.5", "3.10345", "2.5", "6"};
    // A count of zero gives no delta to divide out, so the old one remains.
    QTest::newRow("zero points leave delta")
        << eV << "Points" << 1 << "0" << QStringList {"40", "0", "180", "100"}
        << QStringList {"6.5", "0.3", "2.5", "6"};
    // Text that is no number stays in the field as typed and leaves the count alone.
    QTest::newRow("no delta leaves points")
        << eV << "Delta" << 1 << "x" << QStringList {"40", "300", "180", "100"}
        << QStringList {"6.5", "x", "2.5", "6"};

    // Widths in keV are 0.26, 0.09, 0.45 and 0.6 but for the last bits.
    QTest::newRow("keV typed count")
        << int(UnitKeV) << "Points" << 1 << "11" << QStringList {"40", "11", "180", "100"}
        << QStringList {"0.0065", "0.00818182", "0.0025", "0.006"};
    // 0.09 / 0.00025 is 360, but a width a few bits too small would truncate to 359; the count
    // must not depend on those bits.
    QTest::newRow("keV typed delta")
        << int(UnitKeV) << "Delta" << 1 << "0.00025" << QStringList {"40", "360", "180", "100"}
        << QStringList {"0.0065", "0.00025", "0.0025", "0.006"};
    // Block 1 spans -0.0138258 A and -0.129495 deg (d 3.13553 A).
    const QStringList aDeltas = {"-0.0010388", "", "-0.000362171", "-0.000778658"};
    // The second entry is left empty because the typed block differs from row to row; with() fills
    // it in.
    const QStringList degDeltas = {"-0.00973963", "", "-0.00338731", "-0.0072646"};
    // Takes the list by value, so the shared one stays unchanged for the following rows.
    const auto with = [](QStringList list, const char *second) {
        list[1] = QLatin1String(second);
        return list;
    };
    QTest::newRow("A typed count 40")
        << int(UnitA) << "Points" << 1 << "40" << QStringList {"40", "40", "180", "100"}
        << with(aDeltas, "-0.000345645");
    QTest::newRow("A typed count 100")
        << int(UnitA) << "Points" << 1 << "100" << QStringList {"40", "100", "180", "100"}
        << with(aDeltas, "-0.000138258");
    QTest::newRow("deg typed count 7")
        << int(UnitDeg) << "Points" << 1 << "7" << QStringList {"40", "7", "180", "100"}
        << with(degDeltas, "-0.0184993");
    QTest::newRow("deg typed count 40")
        << int(UnitDeg) << "Points" << 1 << "40" << QStringList {"40", "40", "180", "100"}
        << with(degDeltas, "-0.00323737");
    QTest::newRow("deg typed count 100")
        << int(UnitDeg) << "Points" << 1 << "100" << QStringList {"40", "100", "180", "100"}
        << with(degDeltas, "-0.00129495");
    // A typed delta gives the count whose shown delta gives that count back:
    // 138.26 truncates to 138, but the 6 digits of -0.0138258 / 138 give 137.99.
    QTest::newRow("A typed delta")
        << int(UnitA) << "Delta" << 1 << "-0.0001" << QStringList {"40", "137", "180", "100"}
        << with(aDeltas, "-0.000100918");
    // 129.49 truncates to 129, shown as 0.00100384, but 129 times that exceeds the width 0.129495
    // and would give back 128. 128 fails likewise with 0.00101168. 127 times 0.00101964 is
    // 0.12949428, just inside the width, so 127 stands.
    QTest::newRow("deg typed delta")
        << int(UnitDeg) << "Delta" << 1 << "-0.001" << QStringList {"40", "127", "180", "100"}
        << with(degDeltas, "-0.00101964");
}

void TstBlocks::typedValuesInSet()
{
    QFETCH(int, unit);
    QFETCH(QString, fieldName);
    QFETCH(int, node);
    QFETCH(QString, text);
    QFETCH(QStringList, points);
    QFETCH(QStringList, deltas);

    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    // The unit is changed before the typing, so the text is read in the unit of the row.
    m_step->setUnit(unit);
    type(m_step->nodes.at(node), fieldName.toLatin1().constData(), text);
    QCOMPARE(pointsTexts(m_step), points);
    QCOMPARE(deltaTexts(m_step), deltas);
}

void TstBlocks::signalsOnlyOnChange()
{
    OneBlock node;
    node.edge = m_cuEdge;
    QSignalSpy moved(&node, &OneBlock::newStartPos);
    QSignalSpy counted(&node, &OneBlock::newPoints);
    QSignalSpy stepped(&node, &OneBlock::newDelta);

    // setStartPos() writes the normal notation at once, R for r, and sends no newStartPos, as the
    // count of 0 below shows.
    node.setStartPos(QStringLiteral("r-300"));
    QCOMPARE(node.startPosText(), QStringLiteral("R-300"));
    QCOMPARE(node.energy, m_cuEdge - 300);
    node.setPoints(40);
    node.setPoints(40);
    node.setDelta(6.5);
    // Whether a delta is new is decided by its six-digit text, so a difference beyond those digits
    // sends nothing.
    node.setDelta(6.50000001); // the same text
    QCOMPARE(moved.count(), 0);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(stepped.count(), 1);

    // The same texts again: the text setters stay silent as well when nothing changes.
    node.setStartPosText(QStringLiteral("R-300"));
    node.setPointsText(QStringLiteral("40"));
    node.setDeltaText(QStringLiteral("6.5"));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(stepped.count(), 1);

    // New texts send one signal per field. setStartPosText() does announce the move, unlike
    // setStartPos() above.
    node.setStartPosText(QStringLiteral("R-200"));
    node.setPointsText(QStringLiteral("41"));
    node.setDeltaText(QStringLiteral("6"));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(node.energy, m_cuEdge - 200);
    QCOMPARE(counted.count(), 2);
    QCOMPARE(stepped.count(), 2);
    QCOMPARE(node.points(), 41);
    QCOMPARE(node.delta(), 6.0);
}

void TstBlocks::unitChange_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("eVDeltas");
    QTest::addColumn<QStringList>("keVDeltas");
    QTest::addColumn<QStringList>("keVStarts");

    QTest::newRow("quick") << int(Quick) << QStringList {"4665"} << QStringList {"0.300107"}
                           << QStringList {"0.000300107"} << QStringList {"R-0.3", "R1.1"};
    // Widths shrink by 1000 with the unit, so 0.3 eV becomes 0.0003 keV while the point counts
    // stay.
    QTest::newRow("step") << int(Step) << QStringList {"40", "300", "180", "100"}
                          << QStringList {"6.5", "0.3", "2.5", "6"}
                          << QStringList {"0.0065", "0.0003", "0.0025", "0.006"}
                          << QStringList {"R-0.3", "R-0.04", "R0.05", "R0.5", "R1.1"};
}

void TstBlocks::unitChange()
{
    QFETCH(int, set);
    QFETCH(QStringList, points);
    QFETCH(QStringList, eVDeltas);
    QFETCH(QStringList, keVDeltas);
    QFETCH(QStringList, keVStarts);

    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    Blocks *blocks = set == Quick ? m_quick : m_step;
    blocks->setUnit(UnitKeV);
    QCOMPARE(startTexts(blocks), keVStarts);
    QCOMPARE(pointsTexts(blocks), points);
    QCOMPARE(deltaTexts(blocks), keVDeltas);

    // Going back must restore the very same texts; a delta worked out from rounded keV texts could
    // drift or cost a point.
    blocks->setUnit(UnitEV);
    QCOMPARE(pointsTexts(blocks), points);
    QCOMPARE(deltaTexts(blocks), eVDeltas);

    // A setup given in eV lands in the unit the set shows.
    blocks->setUnit(UnitKeV);
    // Applying the setup again has to convert its eV values and leave the chosen unit in place.
    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    QCOMPARE(blocks->unit, int(UnitKeV));
    QCOMPARE(pointsTexts(blocks), points);
    QCOMPARE(deltaTexts(blocks), keVDeltas);
}

void TstBlocks::angleUnitsKeepPoints_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("A") << int(UnitA);
    QTest::newRow("deg") << int(UnitDeg);
}

// A delta shown with 6 digits in these units is not the width divided by the
// points, yet a change of the display unit must not change the measurement.
void TstBlocks::angleUnitsKeepPoints()
{
    QFETCH(int, unit);
    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    for (Blocks *set : {m_quick, m_step}) {
        // Taken in eV before the change, as the reference for the counts in the other unit and for
        // counts and deltas after the return.
        const QStringList points = pointsTexts(set);
        const QStringList deltas = deltaTexts(set);
        set->setUnit(unit);
        QCOMPARE(pointsTexts(set), points);
        set->setUnit(UnitEV);
        QCOMPARE(pointsTexts(set), points);
        QCOMPARE(deltaTexts(set), deltas);
    }
}

void TstBlocks::relAndAbs_data()
{
    QTest::addColumn<double>("edge");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("absolute");
    QTest::addColumn<QStringList>("relative");

    QTest::newRow("eV") << 8978.9 << int(UnitEV)
                        << QStringList {"8678.9", "8938.9", "9028.9", "9478.9", "10078.9"}
                        << xafsStepStarts;
    QTest::newRow("keV") << 8978.9 << int(UnitKeV)
                         << QStringList {"8.6789", "8.9389", "9.0289", "9.4789", "10.0789"}
                         << QStringList {"R-0.3", "R-0.04", "R0.05", "R0.5", "R1.1"};
    // 8984.36029 + 1100 shows as 10084.4. Going back from that text would give R1100.04, so R1100
    // proves that the switch works from the stored energies and not from the shown digits.
    QTest::newRow("eV, edge with more digits")
        << 8984.36029 << int(UnitEV)
        << QStringList {"8684.36", "8944.36", "9034.36", "9484.36", "10084.4"} << xafsStepStarts;
}

void TstBlocks::relAndAbs()
{
    QFETCH(double, edge);
    QFETCH(int, unit);
    QFETCH(QStringList, absolute);
    QFETCH(QStringList, relative);

    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    m_step->setEdge(edge);
    m_step->setUnit(unit);
    m_step->setRel(false);
    QCOMPARE(startTexts(m_step), absolute);
    // Hidden nodes follow as well.
    QVERIFY(!m_step->nodes.at(10)->isRel);
    // Nothing is measured differently in the other notation, so the points must come through both
    // switches unchanged.
    m_step->setRel(true);
    QCOMPARE(startTexts(m_step), relative);
    QVERIFY(m_step->nodes.at(10)->isRel);
    QCOMPARE(pointsTexts(m_step), QStringList({"40", "300", "180", "100"}));
}

void TstBlocks::edgeChangeKeepsOffsets_data()
{
    QTest::addColumn<bool>("rel");
    QTest::addColumn<QStringList>("texts");

    // Fe K edge of the table: 7112 eV.
    QTest::newRow("relative") << true << xafsStepStarts;
    // The offsets are kept in absolute notation too: 7112 - 300 = 6812 and 7112 + 1100 = 8212. The
    // positions move with the edge and do not stay at their Cu energies.
    QTest::newRow("absolute") << false << QStringList {"6812", "7072", "7162", "7612", "8212"};
}

void TstBlocks::edgeChangeKeepsOffsets()
{
    QFETCH(bool, rel);
    QFETCH(QStringList, texts);

    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    m_step->setRel(rel);
    const double fe = xrayDataBase.atomOf(QStringLiteral("Fe")).edges.at(0).energy * 1000;
    m_step->setEdge(fe);
    QCOMPARE(m_step->edge, fe);
    QCOMPARE(startTexts(m_step), texts);
    // Checked on the energies as well, since the six-digit texts would hide a small shift.
    const QList<double> offsets = {-300, -40, 50, 500, 1100};
    for (int i = 0; i < offsets.size(); i++)
        QVERIFY(qAbs(m_step->nodes.at(i)->energy - fe - offsets.at(i)) < 1e-9);
    // All positions move by the same amount, so the widths and with them points and deltas stay.
    QCOMPARE(pointsTexts(m_step), QStringList({"40", "300", "180", "100"}));
    QCOMPARE(deltaTexts(m_step), QStringList({"6.5", "0.3", "2.5", "6"}));
}

void TstBlocks::angleUnit()
{
    QVERIFY(Blocks::applyStdSetup(0, m_quick, m_step));
    OneBlock *node = m_step->nodes.at(2); // R+50
    m_step->setUnit(UnitDeg);
    // Higher energies are smaller angles, so widths in degrees are negative.
    QVERIFY(m_step->blockWidth(1) < 0);
    QCOMPARE(pointsTexts(m_step).at(1), QStringLiteral("300"));

    // setStartPos() takes eV even while the set shows degrees: R100 is 100 eV above the edge,
    // which is 0.142417 degrees below its angle. Typing into the field, by contrast, is read in
    // the shown unit.
    node->setStartPos(QStringLiteral("R100"));
    QCOMPARE(node->startPosText(), QStringLiteral("R-0.142417"));

    // No Bragg reflection below about 1.98 keV with d = 3.13553 A.
    node->setStartPos(QStringLiteral("1900"));
    // At 1900 eV the wavelength is about 6.53 A, longer than twice the spacing, 6.27 A. The sine
    // would exceed 1, so the position becomes -1 as the mark for no angle.
    QCOMPARE(node->startPosText(), QStringLiteral("-1"));
    QCOMPARE(node->position(), -1.0);
    node->setStartPos(QStringLiteral("10000"));
    QCOMPARE(node->startPosText(), QStringLiteral("11.403"));
    // Angles are those of the set's crystal, whatever another line chose last.
    units.setD(1.92);
    // Redrawing after the global spacing changed must not move the angle; only setD() on the set
    // does, two lines on.
    node->showNode();
    QCOMPARE(node->startPosText(), QStringLiteral("11.403"));
    m_step->setD(1.92);
    QCOMPARE(node->startPosText(), QStringLiteral("18.8369"));
    // The new crystal changes the width in degrees, but the count of the measurement stays.
    QCOMPARE(pointsTexts(m_step).at(1), QStringLiteral("300"));
}

void TstBlocks::blockCounts_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("used");

    QTest::newRow("1") << 0 << 1 << 1;
    QTest::newRow("4") << 0 << 4 << 4;
    QTest::newRow("10") << 0 << 10 << 10;
    QTest::newRow("10 then 3") << 10 << 3 << 3;
    QTest::newRow("3 then 1") << 3 << 1 << 1;
    // A count above the ten blocks set up is cut down to 10, as the closing node needs the
    // eleventh place.
    QTest::newRow("beyond the nodes") << 0 << 11 << 10;
}

void TstBlocks::blockCounts()
{
    QFETCH(int, before);
    QFETCH(int, count);
    QFETCH(int, used);

    if (before > 0)
        m_step->setBlockCount(before);
    m_step->setBlockCount(count);
    QCOMPARE(m_step->blockCount, used);
    // The size tells the room made by setupNodes(), whatever count is in use.
    QCOMPARE(m_step->nodes.size(), 11);
    for (int i = 0; i <= 10; i++) {
        OneBlock *node = m_step->nodes.at(i);
        // A count of 3 shows nodes 0 to 3, the last as the end position. isHidden() reports an
        // explicit hiding, so it works although the set itself is not on screen.
        QCOMPARE(node->isHidden(), i > used);
        for (const char *label : {"Rem01", "Rem02", "Rem03"})
            QCOMPARE(node->findChild<QLabel *>(QLatin1String(label))->isHidden(), i > 0);
        // Only the closing node has these fields disabled. After "10 then 3" node 10 must have
        // them enabled again, though it is hidden.
        QCOMPARE(field(node, "Points")->isEnabled(), i != used);
        QCOMPARE(field(node, "Delta")->isEnabled(), i != used);
        QVERIFY(field(node, "StartPos")->isEnabled());
    }
}

// What a node holds and shows, for comparing two nodes.
QStringList nodeState(OneBlock *node)
{
    // Seventeen significant digits identify a double exactly, so two nodes compare equal only if
    // their energies do, not merely their shown texts.
    QStringList state = {QString::number(node->energy, 'g', 17),
                         QString::number(node->edge, 'g', 17),
                         QString::number(node->unit),
                         QString::number(node->isRel),
                         QString::number(node->d, 'g', 17),
                         node->startPosText(),
                         node->pointsText(),
                         node->deltaText(),
                         QString::number(node->isHidden()),
                         QString::number(field(node, "Points")->isEnabled()),
                         QString::number(field(node, "Delta")->isEnabled())};
    for (const char *label : {"Rem01", "Rem02", "Rem03"})
        state << QString::number(node->findChild<QLabel *>(QLatin1String(label))->isHidden());
    return state;
}

// s: XAFS setup, c<n>: block count, e: Fe edge, u<n>: unit, r/a: relative or
// absolute, d: another crystal, t: the texts of three blocks restored.
void runSteps(Blocks *set, const QString &steps)
{
    const double fe = xrayDataBase.atomOf(QStringLiteral("Fe")).edges.at(0).energy * 1000;
    // Empty parts are skipped, so an empty text runs no step and leaves the set as set up.
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Gives 0 for a step that is a letter alone; only c and u use the number.
        const int n = step.mid(1).toInt();
        const char kind = step.at(0).toLatin1();
        // The one set is passed as both quick and step set, so both parts of the setup are applied
        // to it.
        if (kind == 's')
            Blocks::applyStdSetup(0, set, set);
        else if (kind == 'c')
            set->setBlockCount(n);
        else if (kind == 'e')
            set->setEdge(fe);
        else if (kind == 'u')
            set->setUnit(n);
        else if (kind == 'r' || kind == 'a')
            set->setRel(kind == 'r');
        else if (kind == 'd')
            set->setD(1.92);
        else if (kind == 't')
            set->restoreTexts({"8800", "10", "", "8900", "20", "", "9100", "30", "5"});
    }
}

void TstBlocks::lateNodesAsIfBuiltAtOnce_data()
{
    QTest::addColumn<QString>("steps"); // for runSteps
    QTest::addColumn<QString>("hidden"); // the late set hidden: "" no, "shown" then shown, "read"
    const QStringList ways = {QString(), QStringLiteral("shown"), QStringLiteral("read")};
    const QList<std::pair<const char *, const char *>> rows = {
        {"untouched", ""},
        {"count only", "c3"},
        {"edge and unit", "e u1"},
        {"relative, then counts", "r c2 c7"},
        {"setup, crystal, count", "s d c6"},
        {"setup, absolute, angles, count", "s a u3 c10"},
        {"count down", "c10 c3 e"},
        {"texts, then a count", "t c3"},
    };
    // Crosses the eight step lists with the three ways, 24 rows in all, named like "count only,
    // hidden, read". With the empty way the late set stays visible throughout.
    for (const QString &way : ways) {
        for (const auto &[name, steps] : rows)
            QTest::addRow("%s%s%s", name, way.isEmpty() ? "" : ", hidden, ", qPrintable(way))
                << QString::fromLatin1(steps) << way;
    }
}

// Nodes are built when first needed, and a hidden set builds none until it is
// shown or read; a node built late must be the node that would have seen
// every operation of its set.
void TstBlocks::lateNodesAsIfBuiltAtOnce()
{
    QFETCH(QString, steps);
    QFETCH(QString, hidden);
    // The layout hands the three sets to the window, which deletes them when the test ends.
    QWidget window;
    auto layout = new QVBoxLayout(&window);
    auto early = new Blocks;
    auto late = new Blocks;
    auto lazy = new Blocks; // late, but never hidden
    for (Blocks *set : {early, late, lazy}) {
        layout->addWidget(set);
        set->setupNodes(10);
    }
    // The call is made for its effect: at() builds the node. It must come before runSteps(), so
    // that the nodes of early go through the operations themselves.
    for (int i = 0; i < early->nodes.size(); i++)
        early->nodes.at(i);
    window.show();
    if (!hidden.isEmpty())
        late->hide();
    // The same steps for the three sets, with early fully built, lazy visible and late possibly
    // hidden; only the time at which the nodes are built may differ.
    for (Blocks *set : {early, late, lazy})
        runSteps(set, steps);
    if (!hidden.isEmpty()) {
        // No node exists yet, but the set must already answer for count, unit and edge, as these
        // are what it later hands to its nodes.
        QVERIFY(late->findChildren<OneBlock *>().isEmpty());
        QCOMPARE(late->blockCount, early->blockCount);
        QCOMPARE(late->unit, early->unit);
        QCOMPARE(late->edge, early->edge);
        QCOMPARE(late->d, early->d);
    }
    if (hidden == QLatin1String("shown")) {
        late->show();
        // Showing the set builds as many nodes as a set that was visible all along, not the full
        // eleven for good measure.
        QCOMPARE(late->findChildren<OneBlock *>().size(), lazy->findChildren<OneBlock *>().size());
    }
    // Has to stand before the loop, whose at() calls build the rest. Only a step to ten blocks may
    // have needed all eleven nodes by now.
    QVERIFY(late->nodes.built().size() < 11 || steps.contains(QLatin1String("c10")));
    // The size counts places, built or not, so the loop reaches every node. In the "read" rows it
    // is this loop that builds the first nodes of the hidden set.
    QCOMPARE(late->nodes.size(), early->nodes.size());
    for (int i = 0; i < early->nodes.size(); i++)
        QCOMPARE(nodeState(late->nodes.at(i)), nodeState(early->nodes.at(i)));
}

// Nodes built after other widgets still take their place in the tab order.
void TstBlocks::tabGoesFromNodeToNode()
{
    QWidget window;
    auto layout = new QVBoxLayout(&window);
    auto before = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(m_step);
    // One block now and four only after the last line edit exists, so the nodes for the later
    // blocks are created after a widget that must follow them in the tab order.
    m_step->setBlockCount(1);
    auto after = new QLineEdit;
    layout->addWidget(after);
    m_step->setBlockCount(4);

    // Five nodes with three fields each between the two line edits, 17 widgets in all. The closing
    // node's disabled fields count too, since disabling does not change their focus policy.
    QList<QWidget *> expected = {before};
    for (int i = 0; i <= 4; i++) {
        for (const char *name : {"StartPos", "Points", "Delta"})
            expected << field(m_step->nodes.at(i), name);
    }
    expected << after;
    QList<QWidget *> chain = {before};
    // The focus chain is a ring, so the walk ends on coming back to its start; the size limit ends
    // it earlier once enough widgets are collected.
    for (QWidget *w = before->nextInFocusChain(); w != before && chain.size() < expected.size();
         w = w->nextInFocusChain()) {
        // The chain also holds labels and containers that the Tab key passes over; they are left
        // out.
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    }
    QCOMPARE(chain, expected);
    // Takes the set back from the window, which would otherwise delete it on leaving the test,
    // before cleanup() deletes it again.
    layout->removeWidget(m_step);
    m_step->setParent(nullptr);
}

void TstBlocks::measTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("block");
    QTest::addColumn<double>("time");

    QTest::newRow("list 0") << "1, 1, 5, 10" << 0 << 1.0;
    QTest::newRow("list 2") << "1, 1, 5, 10" << 2 << 5.0;
    QTest::newRow("list 3") << "1, 1, 5, 10" << 3 << 10.0;
    // A block past the end of the list uses the last time, so one number serves for the whole set.
    QTest::newRow("list beyond") << "1, 1, 5, 10" << 9 << 10.0;
    QTest::newRow("one 0") << "300" << 0 << 300.0;
    QTest::newRow("one beyond") << "300" << 5 << 300.0;
    QTest::newRow("empty 0") << "" << 0 << 0.0;
    QTest::newRow("empty beyond") << "" << 3 << 0.0;
    // A run of blanks, tabs and commas separates once and makes no empty entry: the list is 2, 3,
    // 4 and index 1 gives 3.
    QTest::newRow("blanks and commas") << " 2 ,,3\t4 " << 1 << 3.0;
    // An entry that is no number counts as 0 but keeps its place, so the times after it do not
    // move to other blocks.
    QTest::newRow("not a number") << "1, x, 3" << 1 << 0.0;
}

void TstBlocks::measTimes()
{
    QFETCH(QString, text);
    QFETCH(int, block);
    QFETCH(double, time);
    QCOMPARE(measTimeOf(text, block), time);
}

// The tests create widgets, so they need the main function that sets up a full widget application.
QTEST_MAIN(TstBlocks)
#include "tst_blocks.moc"
