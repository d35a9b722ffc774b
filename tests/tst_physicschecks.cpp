/*
 * Runs PhysicsChecks::check on schedules of one to three lines and compares the whole list of
 * warnings, text and order, with what each row expects. lineOf, withTimes and scan build a line as
 * a list of text fields, warnings_data puts such lines into rows, and warnings turns them into
 * ScheduleLine values for the check. initTestCase has to load the crystal definitions first,
 * because the ranges quoted in the expected texts are theirs. The rows that expect nothing mark
 * where a check has to stay silent.
 */
#include "schedule/PhysicsChecks.h"
#include "schedule/ScheduleLine.h"
#include "ScheduleFixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Schedule = QList<QStringList>;

// A step line's text form: standard XAFS blocks around the edge, or user
// blocks through the given node energies (eV). target is "element edge".
QStringList lineOf(const QString &holder, const QString &sample, const QString &file,
                   const QString &target, const QString &crystal = "-",
                   const QList<double> &nodes = {})
{
    // target needs a blank between element and edge: without it t has one entry and t.at(1) is out
    // of range.
    const QStringList t = target.split(' ');
    const QString setup = nodes.isEmpty() ? "Standard" : "User";
    QStringList values = {holder, sample, "", "", file, t.at(0), t.at(1), "-", "-", crystal};
    values += QStringList {"Step", "Trans", setup, "XAFS", "", "1", "4", "eV"};
    if (!nodes.isEmpty()) {
        QStringList energies;
        // QString::number keeps six significant digits by default, enough for 8978.9; a node with
        // more digits would be rounded.
        for (double e : nodes)
            energies << QString::number(e);
        // The nodes share one field, index 18, after the eighteen fixed ones: {8700, 9300, 9900}
        // becomes "=8700 9300 9900". The block count at index 16 stays "4" however many nodes
        // there are.
        values << "=" + energies.join(' ');
    }
    return values;
}

// The line with its scan type and measurement times.
QStringList withTimes(QStringList values, const QString &scanType, const QString &times)
{
    // Indexes 10 and 15 are where lineOf puts "Step" and "1"; a change in its field order has to
    // be followed here.
    values[10] = scanType;
    values[15] = times;
    return values;
}

// Holder, sample and file are fixed, so this suits schedules of a single line; two such lines
// would share a data file and set off that check as well.
QStringList scan(const QString &target, const QList<double> &nodes)
{
    return lineOf("1", "S1", "a.dat", target, "-", nodes);
}

} // namespace

using ScheduleFixture::unchecked;

// Warnings about what a schedule would measure: rows that must trigger each
// check and rows that must not.
class TstPhysicsChecks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase();

    void warnings_data();
    void warnings();
};

void TstPhysicsChecks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // InSb(111) stops far below the Cu K edge.
    const QByteArray defs = "Crystal Si(111) 3.13553 4000 22000 Si111\n"
                            "Crystal Si(311) 1.63742 7500 37000 Si311\n"
                            "Crystal InSb(111) 3.7403 1700 5000 InSb111\n";
    // The limits come back in the warnings in keV: 5000 as "up to 5 keV", 4000 as "from 4 keV".
    // Lines choose a crystal by the last column (Si111), while the warnings print the first name,
    // Si(111).
    QVERIFY(ScheduleFixture::loadDefs(m_dir.filePath(QStringLiteral("checks.cfg")), defs));
}

void TstPhysicsChecks::warnings_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<QStringList>("warnings"); // "line: text"

    const QStringList none;
    QTest::newRow("Cu K from 8.7 to 9.9 keV: nothing")
        << Schedule {scan("Cu K", {8700, 9300, 9900})} << none;
    QTest::newRow("standard XAFS around the edge: nothing") << Schedule {scan("Cu K", {})} << none;

    // The edge of Cu K at 8.9789 keV: a scan that begins or ends on it has it.
    QTest::newRow("scan beginning at the edge: nothing")
        << Schedule {scan("Cu K", {8978.9, 9500})} << none;
    QTest::newRow("scan ending at the edge: nothing")
        << Schedule {scan("Cu K", {8500, 8978.9})} << none;
    // The text names the first and last nodes, 8 and 8.9 keV, and not the one between; 8900 eV
    // stops 78.9 eV short of the edge.
    QTest::newRow("scan below the edge")
        << Schedule {scan("Cu K", {8000, 8500, 8900})}
        << QStringList {
               "1: The scan from 8 to 8.9 keV does not contain the Cu K edge (8.9789 keV)."};
    QTest::newRow("scan above the edge")
        << Schedule {scan("Cu K", {9000, 9500})}
        << QStringList {
               "1: The scan from 9 to 9.5 keV does not contain the Cu K edge (8.9789 keV)."};

    // The start at 12.8 keV lies below the L3 edge (13.0352 keV), so that edge is contained and
    // the end past L2 is the one thing to report.
    QTest::newRow("Pb L3 to 15.5 keV runs past L2")
        << Schedule {scan("Pb L3", {12800, 13200, 15500})}
        << QStringList {"1: The scan ends at 15.5 keV, past the Pb L2 edge at 15.2 keV."};
    // The limit is the next edge above the line's own, so for L2 it is L1: 15900 eV is 39.2 eV
    // past 15860.8.
    QTest::newRow("Pb L2 to 15.9 keV runs past L1")
        << Schedule {scan("Pb L2", {15000, 15300, 15900})}
        << QStringList {"1: The scan ends at 15.9 keV, past the Pb L1 edge at 15.8608 keV."};
    QTest::newRow("Pb L3 standard XAFS ends before L2: nothing")
        << Schedule {scan("Pb L3", {})} << none;
    QTest::newRow("Pb L3 up to 15.1 keV: nothing")
        << Schedule {scan("Pb L3", {12800, 15100})} << none;
    QTest::newRow("K edge, long scan: no edge above")
        << Schedule {scan("Cu K", {8700, 20000})} << none;

    QTest::newRow("edge above the crystal's range")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K", "InSb111")}
        << QStringList {"1: The Cu K edge (8.9789 keV) is above the range of InSb(111) (up to 5 "
                        "keV)."};
    QTest::newRow("Pb K above Si(111)")
        << Schedule {lineOf("1", "S1", "a.dat", "Pb K", "Si111")}
        << QStringList {
               "1: The Pb K edge (88.0045 keV) is above the range of Si(111) (up to 22 keV)."};
    // The nodes run from 700 to 715 eV around the edge at 708.1 eV, which keeps the containment
    // check silent and leaves the crystal's lower limit of 4 keV as the sole cause.
    QTest::newRow("edge below the crystal's range")
        << Schedule {lineOf("1", "S1", "a.dat", "Fe L3", "Si111", {700, 712, 715})}
        << QStringList {"1: The Fe L3 edge (0.7081 keV) is below the range of Si(111) (from 4 "
                        "keV)."};
    // lineOf sets 4 blocks and the text holds five times, so one is left over.
    QTest::newRow("step line, more times than blocks")
        << Schedule {withTimes(lineOf("1", "S1", "a.dat", "Cu K"), "Step", "1,1,1,1,2")}
        << QStringList {"1: 5 measurement times are given for 4 blocks; those beyond the blocks "
                        "are not used."};
    // A comma followed by a blank counts as one separator: this is four times for four blocks, not
    // seven fields.
    QTest::newRow("step line, a time a block: nothing")
        << Schedule {withTimes(lineOf("1", "S1", "a.dat", "Cu K"), "Step", "1, 1, 1, 2")} << none;
    QTest::newRow("quick line, two times")
        << Schedule {withTimes(lineOf("1", "S1", "a.dat", "Cu K"), "Quick", "300 300")}
        << QStringList {"1: 2 measurement times are given for a quick scan, which takes one."};
    QTest::newRow("quick line, one time: nothing")
        << Schedule {withTimes(lineOf("1", "S1", "a.dat", "Cu K"), "Quick", "300")} << none;
    QTest::newRow("edge in the chosen crystal's range: nothing")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K", "Si311")} << none;

    // Each of the two lines sharing a.dat gets a warning that names the other. The holders differ,
    // which keeps the holder check out of the result.
    QTest::newRow("one data file for two lines")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"), lineOf("2", "S2", "b.dat", "Cu K"),
                     lineOf("3", "S3", "a.dat", "Cu K")}
        << QStringList {"1: Data file a.dat is also used by line 3.",
                        "3: Data file a.dat is also used by line 1."};
    QTest::newRow("one data file, the other line unchecked: nothing")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"),
                     unchecked(lineOf("2", "S2", "a.dat", "Cu K"))}
        << none;
    // An empty name and a name of one blank both mean that no file is given, so they must not
    // count as a shared one.
    QTest::newRow("blank data files: nothing")
        << Schedule {lineOf("1", "S1", "", "Cu K"), lineOf("2", "S2", " ", "Cu K")} << none;

    QTest::newRow("one holder, two samples")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"), lineOf("1", "S2", "b.dat", "Cu K")}
        << QStringList {"1: Holder 1 also holds sample S2 in line 2.",
                        "2: Holder 1 also holds sample S1 in line 1."};
    QTest::newRow("holder 01 is holder 1")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"), lineOf("01", "S2", "b.dat", "Cu K")}
        << QStringList {"1: Holder 1 also holds sample S2 in line 2.",
                        "2: Holder 1 also holds sample S1 in line 1."};
    QTest::newRow("three lines on one holder")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"), lineOf("1", "S1", "b.dat", "Zn K"),
                     lineOf("1", "S2", "c.dat", "Cu K")}
        << QStringList {"1: Holder 1 also holds sample S2 in line 3.",
                        "2: Holder 1 also holds sample S2 in line 3.",
                        "3: Holder 1 also holds sample S1 in line 1."};
    QTest::newRow("one holder, one sample: nothing")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"), lineOf("1", "S1", "b.dat", "Zn K")}
        << none;
    QTest::newRow("one holder, the other sample unchecked: nothing")
        << Schedule {lineOf("1", "S1", "a.dat", "Cu K"),
                     unchecked(lineOf("1", "S2", "b.dat", "Cu K"))}
        << none;

    QTest::newRow("several checks on one line, in order")
        << Schedule {lineOf("1", "S1", "a.dat", "Pb L3", "-", {13500, 15500}),
                     lineOf("1", "S2", "a.dat", "Cu K")}
        << QStringList {"1: The scan from 13.5 to 15.5 keV does not contain the Pb L3 edge "
                        "(13.0352 keV).",
                        "1: The scan ends at 15.5 keV, past the Pb L2 edge at 15.2 keV.",
                        "1: Data file a.dat is also used by line 2.",
                        "1: Holder 1 also holds sample S2 in line 2.",
                        "2: Data file a.dat is also used by line 1.",
                        "2: Holder 1 also holds sample S1 in line 1."};
}

void TstPhysicsChecks::warnings()
{
    QFETCH(Schedule, schedule);
    QFETCH(QStringList, warnings);
    QList<ScheduleLine> lines;
    for (const QStringList &values : schedule)
        lines << ScheduleFixture::lineValue(values);
    // Warning::line counts from 0 and the expected texts from 1, hence the + 1. Comparing whole
    // lists makes a surplus, missing or misplaced warning fail the row.
    QStringList found;
    for (const PhysicsChecks::Warning &w : PhysicsChecks::check(lines))
        found << QStringLiteral("%1: %2").arg(w.line + 1).arg(w.text);
    QCOMPARE(found, warnings);
}

QTEST_MAIN(TstPhysicsChecks)
#include "tst_physicschecks.moc"
