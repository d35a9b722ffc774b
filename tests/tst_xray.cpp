/*
 * Checks the element table and the energy-unit conversions by running look-ups and calculations
 * against expected values. One table object is loaded from the built-in file before the cases run
 * and is then shared by the look-up cases, which only query it. Cases about the loader's rules
 * build rows of cells, write them to a temporary comma-separated file, and load that into a table
 * of their own. Messages logged during a load can be captured, so the diagnostics are part of the
 * expected result. The conversion cases use the program-wide units object and put its spacing back
 * after each row.
 */
#include "xray/Units.h"
#include "xray/XrayDataBase.h"

#include "TestHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The element table (the built-in data file and the loader's rules on small
// fixtures) and the energy-unit conversions.
class TstXray : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture files for as long as the test object lives; the directory and its contents
    // are removed when it is destroyed.
    QTemporaryDir m_dir;
    XrayDataBase m_db; // loaded from the built-in file
    QString writeTable(const QList<QStringList> &rows);

private slots:
    void initTestCase();

    void lookups_data();
    void lookups();
    void symbolAndNumberGiveOneRecord();
    void readAtFirstLookUp_data();
    void readAtFirstLookUp();
    void everyElementInPlace();
    void edgeEnergies_data();
    void edgeEnergies();
    void iron();
    void hydrogen();
    void indexLineIsReadAsElement();

    void definitionRules();
    void shortAndMissingCells();
    void cellNumbers_data();
    void cellNumbers();

    void constants();
    void conversions_data();
    void conversions();
    void relativePositions_data();
    void relativePositions();
};

namespace {

// Lives at namespace scope because a Qt message handler is a plain function and can't carry state
// of its own.
QStringList s_messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    s_messages << msg;
}

// Loads the file and returns what the loader wrote to the debug output.
QStringList loadQuietly(XrayDataBase &db, const QString &path)
{
    // Drops what an earlier load collected, so the returned list covers this load alone.
    s_messages.clear();
    // Installing a handler returns the one it replaces, which has to go back after the load;
    // otherwise later test output would end up in the list instead of being shown.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    db.load(path);
    qInstallMessageHandler(previous);
    return s_messages;
}

// A row of n fill cells with the given cells set.
QStringList row(int n, const QMap<int, QString> &cells, const QString &fill = QStringLiteral("="))
{
    // Keys are column numbers counted from 0 and must stay below n, since the cells are assigned
    // by index and the list is not extended.
    QStringList r(n, fill);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        r[it.key()] = it.value();
    return r;
}

// Seventeen significant digits are enough to tell any two different doubles apart. Comparing these
// strings is therefore stricter than QCOMPARE on doubles, which allows a small relative
// difference.
QString exact(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

// Joins each row with commas and ends it with a newline. Nothing is quoted, so a cell containing a
// comma would shift the columns after it. The file is closed when the function returns, so the
// data is on disk before the caller loads it.
QString TstXray::writeTable(const QList<QStringList> &rows)
{
    // The counter outlives the call and gives each fixture its own name: table1.txt, then
    // table2.txt, and so on.
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("table%1.txt").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("can't write fixture");
    for (const QStringList &r : rows)
        f.write(r.join(QLatin1Char(',')).toUtf8() + '\n');
    return path;
}

// Qt Test runs this before the other cases, and if it fails they are not run; this is what lets
// them rely on m_db being loaded.
void TstXray::initTestCase()
{
    // Some cases read the diagnostics.
    Harness::showDiagnostics();
    QVERIFY(m_dir.isValid());
    // The built-in file's definition line is clean: no diagnostics.
    QCOMPARE(loadQuietly(m_db, QStringLiteral(":XrayDataBase2.txt")), QStringList());
    QCOMPARE(m_db.edgeNames, QStringList({"K", "L1", "L2", "L3"}));
}

void TstXray::lookups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("z");

    QTest::newRow("symbol") << "Cu"
                            << "Cu" << 29;
    QTest::newRow("number") << "29"
                            << "Cu" << 29;
    QTest::newRow("last element") << "98"
                                  << "Cf" << 98;
    QTest::newRow("symbol in other case") << "cu"
                                          << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
    // There are two kinds of miss: text such as "cu" or "-5" gives an empty record with z 0, while
    // a positive number without an element, such as 99 or 200, gives z -1.
    QTest::newRow("negative number") << "-5"
                                     << "" << 0;
    QTest::newRow("unknown number") << "200"
                                    << "" << -1;
    QTest::newRow("beyond californium") << "99"
                                        << "" << -1;
    // The name is matched before the text is taken as a number: "0" finds the line whose first
    // cell is "0" and whose z is 1, not the empty record for atomic number 0.
    QTest::newRow("index line") << "0"
                                << "0" << 1;
    QTest::newRow("header line") << "#Symbol"
                                 << "#Symbol" << 0;
    QTest::newRow("trailing line") << "#end of table"
                                   << "#end of table" << 0;
}

void TstXray::lookups()
{
    QFETCH(QString, text);
    const aAtom atom = m_db.atomOf(text);
    QTEST(atom.name, "name");
    QTEST(atom.z, "z");
}

// Named at start-up, the table is read at the first look-up, whichever it is,
// and gives what a table read at once gives.
void TstXray::readAtFirstLookUp_data()
{
    QTest::addColumn<bool>("byNumber");
    QTest::newRow("first asked by symbol") << false;
    QTest::newRow("first asked by atomic number") << true;
}

// Checks the deferred load from both sides: no records exist before the first look-up although the
// edge names are already there, and afterwards the table has as many records as the one loaded at
// once.
void TstXray::readAtFirstLookUp()
{
    QFETCH(bool, byNumber);
    XrayDataBase db;
    db.loadWhenAsked(QStringLiteral(":XrayDataBase2.txt"));
    QVERIFY(db.byZ.isEmpty());
    QCOMPARE(db.edgeNames, m_db.edgeNames);
    const aAtom cu = byNumber ? db.atomByZ(29) : db.atomOf(QStringLiteral("Cu"));
    QCOMPARE(cu.name, QStringLiteral("Cu"));
    QCOMPARE(exact(cu.edges[0].energy), exact(m_db.atomOf(QStringLiteral("Cu")).edges[0].energy));
    QCOMPARE(db.byZ.size(), m_db.byZ.size());
    // Read once: a second look-up finds the same table.
    QCOMPARE(db.atomOf(QStringLiteral("29")).name, QStringLiteral("Cu"));
}

void TstXray::symbolAndNumberGiveOneRecord()
{
    const aAtom bySymbol = m_db.atomOf(QStringLiteral("Cu"));
    const aAtom byNumber = m_db.atomOf(QStringLiteral("29"));
    QCOMPARE(byNumber.name, bySymbol.name);
    QCOMPARE(byNumber.weight, bySymbol.weight);
    QCOMPARE(bySymbol.edges[0].name, QStringLiteral("K"));
    QCOMPARE(exact(bySymbol.edges[0].energy), exact(8.9789));
    // Compares all slots, unused ones included, so both ways of asking must agree on the absent
    // edges too.
    for (int i = 0; i < aAtom::EdgeSlots; i++) {
        QCOMPARE(byNumber.edges[i].name, bySymbol.edges[i].name);
        QCOMPARE(byNumber.edges[i].energy, bySymbol.edges[i].energy);
    }
    QCOMPARE(m_db.atomByZ(0).z, 0);
    QCOMPARE(m_db.atomByZ(0).weight, 0.0);
}

// Goes from number to record to symbol and back to the number, so an element filed under the wrong
// z or a symbol used twice would show up.
void TstXray::everyElementInPlace()
{
    for (int z = 1; z <= 98; z++) {
        const aAtom atom = m_db.atomByZ(z);
        QCOMPARE(atom.z, z);
        QCOMPARE(m_db.atomOf(atom.name).z, z);
        QVERIFY2(atom.weight > 0, qPrintable(atom.name));
        // Every element but hydrogen has a K edge.
        QVERIFY2(z == 1 || atom.edges[0].energy > 0, qPrintable(atom.name));
        // Deeper shells bind harder (L2 and L3 coincide for light elements); the
        // named slots agree with the fixed columns.
        for (int i = 0; i < 4; i++) {
            // A slot without a name means the element has no such edge; its energy is then no
            // measure of shell order.
            if (atom.edges[i].name.isEmpty())
                continue;
            QCOMPARE(atom.edges[i].name, m_db.edgeNames[i]);
            QCOMPARE(atom.edges[i].energy, atom.edgeE[i]);
            if (i > 0)
                QVERIFY2(atom.edges[i].energy < atom.edges[i - 1].energy
                             || (i == 3 && atom.edges[3].energy == atom.edges[2].energy),
                         qPrintable(atom.name + m_db.edgeNames[i]));
        }
        // Only four edge names are defined, K to L3, so the fifth slot has to stay unnamed.
        QVERIFY(atom.edges[4].name.isEmpty());
    }
}

void TstXray::edgeEnergies_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("eV");

    // Published edge energies (X-ray Data Booklet) the measurements are set up around.
    QTest::newRow("Ti K") << "Ti" << 0 << 4966.0;
    QTest::newRow("Fe K") << "Fe" << 0 << 7112.0;
    QTest::newRow("Cu K") << "Cu" << 0 << 8979.0;
    QTest::newRow("Zn K") << "Zn" << 0 << 9659.0;
    QTest::newRow("Mo K") << "Mo" << 0 << 20000.0;
    QTest::newRow("Ag K") << "Ag" << 0 << 25514.0;
    QTest::newRow("Ce L3") << "Ce" << 3 << 5723.0;
    QTest::newRow("Pt L3") << "Pt" << 3 << 11564.0;
    QTest::newRow("Au L1") << "Au" << 1 << 14353.0;
    QTest::newRow("Au L2") << "Au" << 2 << 13734.0;
    QTest::newRow("Au L3") << "Au" << 3 << 11919.0;
    QTest::newRow("Pb L3") << "Pb" << 3 << 13035.0;
    QTest::newRow("U L3") << "U" << 3 << 17166.0;
}

void TstXray::edgeEnergies()
{
    QFETCH(QString, element);
    QFETCH(int, edge);
    QFETCH(double, eV);
    const aEdge e = m_db.atomOf(element).edges[edge];
    QCOMPARE(e.name, m_db.edgeNames[edge]);
    QVERIFY2(qAbs(e.energy * 1000 - eV) < 5, qPrintable(QString::number(e.energy)));
}

void TstXray::iron()
{
    const aAtom fe = m_db.atomOf(QStringLiteral("Fe"));
    QCOMPARE(fe.edges[3].name, QStringLiteral("L3"));
    QCOMPARE(exact(fe.edges[3].energy), exact(0.7081));
    QCOMPARE(fe.yields[0].name, QStringLiteral("K"));
    QCOMPARE(exact(fe.yields[0].value), exact(0.3546));
    // The library has no K-L1 (Ka3) line for iron, so Ka2 comes first.
    QVERIFY(!fe.lines[0].isEmpty());
    const aLine first = fe.lines[0].first();
    QCOMPARE(first.edgeName, QStringLiteral("K"));
    QCOMPARE(first.lineName, QStringLiteral("Ka2"));
    QCOMPARE(first.energy, 6.3909);
    QCOMPARE(first.rate, 0.29799);
    // -1 marks an absent value in the fixed columns.
    QCOMPARE(fe.edgeC[2], -1.0);
    QCOMPARE(fe.edgeD[2], -1.0);
    QCOMPARE(fe.emission[1], 6.4039); // Ka1
    QCOMPARE(fe.weight, 55.85);
}

void TstXray::hydrogen()
{
    // Hydrogen has no X-ray absorption edge, so no edge, yield or line either.
    const aAtom h = m_db.atomByZ(1);
    QCOMPARE(h.name, QStringLiteral("H"));
    for (int i = 0; i < aAtom::EdgeSlots; i++) {
        QVERIFY(h.edges[i].name.isEmpty());
        QCOMPARE(h.edges[i].energy, -1.0);
        QCOMPARE(h.edgeE[i], -1.0);
        QCOMPARE(h.edgeC[i], -1.0);
        QVERIFY(h.yields[i].name.isEmpty());
        QVERIFY(h.lines[i].isEmpty());
    }
}

// Each cell of this line holds its own column number, so the values show where the loader reads.
// Edge slot k takes its energy from column 3 + 4k and two further values from columns 5 + 4k and 6
// + 4k; slot 1 thus gives 7, 9 and 10. Emission starts at column 25 and is divided by 1000, giving
// 0.025.
void TstXray::indexLineIsReadAsElement()
{
    const aAtom a = m_db.atomOf(QStringLiteral("0"));
    QCOMPARE(a.z, 1);
    QCOMPARE(a.weight, 2.0);
    for (int k = 0; k < aAtom::EdgeSlots; k++) {
        QCOMPARE(a.edgeE[k], 3.0 + 4 * k);
        QCOMPARE(a.edgeC[k], 5.0 + 4 * k);
        QCOMPARE(a.edgeD[k], 6.0 + 4 * k);
        QVERIFY(a.edges[k].name.isEmpty()); // no definitions known yet
    }
    QCOMPARE(a.emission[0], 0.025);
    // The index line also carries z 1, yet the record filed under that number is hydrogen's.
    QCOMPARE(m_db.byZ.value(1).name, QStringLiteral("H"));
}

// Puts repeated, unslotted and unknown definitions into one header row and checks both the
// messages and the stored values. The messages come in column order: 5, 43, 46. The "#" fill cells
// cause none.
void TstXray::definitionRules()
{
    const int n = 50;
    const QStringList defs = row(n,
                                 {{0, "#"},
                                  {1, "IDLINE"},
                                  {3, "AE-K"},
                                  {5, "AE-K"},
                                  {35, "w-K"},
                                  {36, "AE-M1"},
                                  {39, "E-K-Ka1"},
                                  {41, "Rate-K-Ka1"},
                                  {43, "E-K-Ka1"},
                                  {44, "Rate-M-Ma"},
                                  {45, "E-M-Ma"},
                                  {46, " Bogus "}},
                                 QStringLiteral("#"));
    const QStringList fe = row(n,
                               {{0, "Fe"},
                                {1, "26"},
                                {2, "55.8"},
                                {3, "7.1"},
                                {5, "99"},
                                {35, "0.34"},
                                {36, "5.5"},
                                {39, "6404"},
                                {41, "0.58"},
                                {43, "9999"},
                                {44, "0.9"},
                                {45, "700"}});
    XrayDataBase db;
    const QStringList messages = loadQuietly(db, writeTable({defs, fe}));
    QCOMPARE(messages,
             QStringList({"Duplicate AE-def K 3 5", "Duplicate line-def K Ka1 39 43",
                          "unknow type of f-line definition Bogus"}));

    const aAtom a = db.atomOf(QStringLiteral("Fe"));
    QCOMPARE(a.edges[0].name, QStringLiteral("K"));
    QCOMPARE(a.edges[0].energy, 7.1); // the first "AE-K" column holds
    // Column 5 is rejected as a second "AE-K" definition but is still read as a fixed column, so
    // its 99 appears here.
    QCOMPARE(a.edgeC[0], 99.0);
    for (int i = 1; i < aAtom::EdgeSlots; i++)
        QVERIFY(a.edges[i].name.isEmpty()); // "AE-M1" defines a column but no slot
    QCOMPARE(a.yields[0].value, 0.34);
    QCOMPARE(a.lines[0].size(), 1);
    QCOMPARE(a.lines[0][0].lineName, QStringLiteral("Ka1"));
    // Line energies are given in eV and stored in keV: 6404 becomes 6.404. The 9999 in the
    // duplicate column 43 is ignored.
    QCOMPARE(a.lines[0][0].energy, 6.404);
    QCOMPARE(a.lines[0][0].rate, 0.58);
    for (int i = 1; i < aAtom::EdgeSlots; i++)
        QVERIFY(a.lines[i].isEmpty()); // "M" lines have no slot
}

void TstXray::shortAndMissingCells()
{
    const QStringList defs
        = row(40, {{0, "#"}, {1, "IDLINE"}, {3, "AE-K"}, {35, "w-K"}}, QStringLiteral("#"));
    XrayDataBase db;
    const QString path = writeTable(
        {defs,
         {"#", "a comment", "x"},
         {"Ab", "7"}, // too few cells: not used
         {" Zz ", " 40 ", "91.2", "18", "=",   "=", "0", "2.5", "",    "3", "4",
          "=",    "=",    "=",    "=",  "1.5", "=", "=", "=",   "0.5", "="},
         row(40, {{0, "Yy"}, {1, "x"}, {3, "="}, {25, "1000"}, {26, "="}, {35, "0"}})});
    QCOMPARE(loadQuietly(db, path), QStringList());

    QVERIFY(!db.byName.contains(QStringLiteral("Ab")));
    // 21 cells: edges up to L3 are read, not M1 (more than 22 cells needed), no
    // emission, and the yield column lies beyond the line.
    const aAtom zz = db.atomOf(QStringLiteral("Zz"));
    // The cells were written as " Zz " and " 40 ", so surrounding spaces are stripped from both
    // symbol and number.
    QCOMPARE(zz.z, 40);
    QCOMPARE(zz.edgeE[0], 18.0);
    QCOMPARE(zz.edgeC[0], -1.0); // "="
    QCOMPARE(zz.edgeD[0], -1.0); // 0
    QCOMPARE(zz.edgeE[1], 2.5);
    QCOMPARE(zz.edgeC[1], 3.0);
    QCOMPARE(zz.edgeE[2], -1.0);
    QCOMPARE(zz.edgeE[3], 1.5);
    // Column 19 does hold 0.5, but with 21 cells the line is too short for the M1 group, which
    // ends at column 22, so the whole group stays at -1.
    QCOMPARE(zz.edgeE[4], -1.0);
    for (double e : zz.emission)
        QCOMPARE(e, -1.0);
    QCOMPARE(zz.edges[0].energy, 18.0);
    QVERIFY(zz.yields[0].name.isEmpty());

    // "=" in a defined column stores nothing; in an emission column it reads 0.
    const aAtom yy = db.atomOf(QStringLiteral("Yy"));
    // "x" is not a number and reads as 0. The record can be found by its symbol but must not
    // replace the empty one under atomic number 0, which is checked below.
    QCOMPARE(yy.z, 0);
    QCOMPARE(yy.edgeE[0], -1.0);
    QVERIFY(yy.edges[0].name.isEmpty());
    // The yield cell is "0", and a zero is treated like a missing value: the slot gets no name.
    QVERIFY(yy.yields[0].name.isEmpty());
    QCOMPARE(yy.emission[0], 1.0);
    QCOMPARE(yy.emission[1], 0.0);
    // Every used line, a comment too, leaves the z-0 record in place.
    QCOMPARE(db.atomByZ(0).name, QString());
    QCOMPARE(db.atomByZ(0).z, 0);
    QCOMPARE(db.atomOf(QString()).z, 0);
}

// Mixes plain numbers with signs, exponents, unparsable text, very long digit strings and values
// outside the range of a double, where a hand-written number reader would most easily differ from
// Qt's.
void TstXray::cellNumbers_data()
{
    QTest::addColumn<QString>("cell");
    for (const char *cell : {"63.546", "-0.5", "-.5", "5.", "1e3", "1E-3", "+2.5", "1.5e+3", "1e",
                             "=", "", "0x10", "inf", "-", "1-2", "12345678901234567890123456789",
                             "1e400", "4.9e-330", "0.1000000000000000055511151231257827"})
        QTest::newRow(cell) << QString::fromLatin1(cell);
}

// Cells read as QString::toDouble reads them, whatever their form.
void TstXray::cellNumbers()
{
    QFETCH(QString, cell);
    XrayDataBase db;
    loadQuietly(db, writeTable({row(8, {{0, "Qq"}, {1, "7"}, {2, cell}, {3, cell}})}));
    const double value = cell.toDouble();
    QCOMPARE(exact(db.atomOf(QStringLiteral("Qq")).weight), exact(value));
    // The same cell is read twice, as weight and as edge energy. The weight keeps a 0, while the
    // edge turns it into -1; other values, negative ones such as -0.5 included, pass unchanged.
    QCOMPARE(exact(db.atomOf(QStringLiteral("Qq")).edgeE[0]), exact(value == 0 ? -1 : value));
}

void TstXray::constants()
{
    const Units fresh;
    QCOMPARE(exact(fresh.d), exact(3.13553));
    QCOMPARE(exact(fresh.hcKeV), exact(12.398424360742055));
    QCOMPARE(exact(fresh.hcEV), exact(12398.424360742056));
    QCOMPARE(Units::unitNames(), QStringList({"eV", "keV", "A", "deg"}));
}

// Unit numbers follow the order of unitNames: 0 eV, 1 keV, 2 A, 3 deg. Other numbers give 0 in
// both directions.
void TstXray::conversions_data()
{
    QTest::addColumn<bool>("toKeV");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    const double si111 = 3.13553;
    QTest::newRow("eV") << false << 0 << si111 << 8984.36029 << 8984.36029;
    QTest::newRow("keV") << false << 1 << si111 << 8984.36029 << 8.98436029;
    QTest::newRow("wavelength") << false << 2 << si111 << 8984.36029 << 1.3800007970007686;
    // The angle follows Bragg's law, sin(angle) = wavelength / 2d: 1.38 / 6.27106 is about
    // 0.22006, which gives 12.71 degrees.
    QTest::newRow("angle Cu K") << false << 3 << si111 << 8984.36029 << 12.712475933663905;
    QTest::newRow("angle 10 keV") << false << 3 << si111 << 10000.0 << 11.402995552992191;
    QTest::newRow("angle after setD") << false << 3 << 1.92 << 10000.0 << 18.83692051243263;
    // At 1900 eV the wavelength is about 6.53 A, longer than 2d = 6.27 A, so no angle exists and
    // the result is -1.
    QTest::newRow("below reflection") << false << 3 << si111 << 1900.0 << -1.0;
    QTest::newRow("unknown unit from") << false << 5 << si111 << 8000.0 << 0.0;
    QTest::newRow("negative unit from") << false << -1 << si111 << 8000.0 << 0.0;
    QTest::newRow("to keV from eV") << true << 0 << si111 << 7100.0 << 7.1;
    QTest::newRow("to keV from keV") << true << 1 << si111 << 7.1 << 7.1;
    QTest::newRow("to keV from A") << true << 2 << si111 << 1.3800007970007686 << 8.98436029;
    QTest::newRow("to keV from angle") << true << 3 << si111 << 12.712475933663905 << 8.98436029;
    QTest::newRow("unknown unit to") << true << 4 << si111 << 7.1 << 0.0;
}

void TstXray::conversions()
{
    QFETCH(bool, toKeV);
    QFETCH(int, unit);
    QFETCH(double, d);
    QFETCH(double, value);
    QFETCH(double, expected);

    // The program-wide spacing changes through its slot, as a crystal choice does it.
    QVERIFY(QMetaObject::invokeMethod(&units, "setD", Q_ARG(double, d)));
    const double result = toKeV ? units.toKeV(unit, value) : units.fromEV(unit, value);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed spacing to the cases that follow.
    units.setD(3.13553);
    QCOMPARE(exact(result), exact(expected));
}

void TstXray::relativePositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("energy"); // eV, Cu K edge at 8978.9 eV, Si(111)

    QTest::newRow("eV") << "R-50" << 0 << 8928.9;
    QTest::newRow("keV") << "r0.05" << 1 << 9028.9;
    // Offsets of a wavelength or an angle are taken in that unit, as they are shown.
    QTest::newRow("A") << "R-0.01" << 2 << 9044.399255479722;
    QTest::newRow("deg") << "R+0.5" << 3 << 8645.023725452102;
    QTest::newRow("no offset") << "R" << 3 << 8978.9;
}

void TstXray::relativePositions()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(double, energy);
    const double edge = 8978.9;
    const double si111 = 3.13553;
    QVERIFY(Units::isRelative(text));
    // Without the leading letter the rest, "-50" or even an empty string, must not count as
    // relative.
    QVERIFY(!Units::isRelative(text.mid(1)));
    // For a bare "R" the remaining text is empty and converts to 0, so the position is the edge
    // itself.
    const double offset = text.mid(1).toDouble();
    const double eV = units.relativeToEV(unit, offset, edge, si111);
    QVERIFY2(qAbs(eV - energy) < 1e-9, qPrintable(QString::number(eV, 'g', 17)));
    // Converting back has to return the typed offset, so the two functions are checked as inverses
    // in each unit.
    QVERIFY(qAbs(units.relativeFromEV(unit, eV, edge, si111) - offset) < 1e-12);
}

QTEST_GUILESS_MAIN(TstXray)
#include "tst_xray.moc"
