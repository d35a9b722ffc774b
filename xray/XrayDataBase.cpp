/*
 * Reads a comma-separated element table into two maps, by number and by name, and answers look-ups
 * with copies. A row that starts with # and IDLINE gives columns their meaning; element rows are
 * read with the meanings known so far, so it has to precede them. loadWhenAsked only notes the
 * path, and the first atomOf or atomByZ then runs load. Code that reads the public maps directly
 * doesn't trigger that pending load.
 */
#include "xray/XrayDataBase.h"

#include "xray/XrayLog.h"

#include <QFile>
#include <QTextStream>

#include <charconv>
#include <cstdlib>

XrayDataBase xrayDataBase;

namespace {

using Cells = QList<QStringView>;

// The cells of a simplified line: split at commas, the blank that simplifying
// may leave on either side of a comma taken off.
Cells cellsOf(QStringView line)
{
    // The views point into the caller's line, which has to outlive them. Empty cells are kept, so
    // an index here is the column number.
    Cells cells;
    cells.reserve(128);
    for (QStringView cell : line.tokenize(QLatin1Char(','))) {
        if (cell.startsWith(QLatin1Char(' ')))
            cell = cell.mid(1);
        if (cell.endsWith(QLatin1Char(' ')))
            cell.chop(1);
        cells.append(cell);
    }
    return cells;
}

// The number of a cell, as QString::toDouble reads it. Plain decimal numbers,
// nearly every cell of the table, are read directly; the rest (a sign +,
// blanks, infinities, anything that is no number) the slow way.
double numberOf(QStringView cell)
{
    char text[32];
    const qsizetype n = cell.size();
    bool plain = n > 0 && n < qsizetype(sizeof text);
    for (qsizetype i = 0; plain && i < n; i++) {
        const char16_t c = cell.at(i).unicode();
        plain = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E';
        text[i] = char(c);
    }
    double value = 0;
    if (plain) {
        const auto [end, error] = std::from_chars(text, text + n, value);
        if (error == std::errc() && end == text + n)
            return value;
    }
    return cell.toDouble();
}

// Fixed columns use -1, not 0, for "no value" ("=" and empty cells read as 0).
double fixedNumber(QStringView cell)
{
    const double v = numberOf(cell);
    return v == 0 ? -1 : v;
}

// A defined column counts only when the line reaches it and it holds a positive number.
bool positiveCell(const Cells &cells, int column, double &value)
{
    // Column -1 stands for a column that was never defined.
    if (column < 0 || column >= cells.size())
        return false;
    value = numberOf(cells.at(column));
    return value > 0;
}

} // namespace

namespace {

QStringList allEdgeNames()
{
    // The position in this list is the slot in an atom's edges, yields and lines, so K is 0 and L3
    // is 3. It must stay below aAtom::EdgeSlots.
    return {QStringLiteral("K"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
}

} // namespace

void XrayDataBase::loadWhenAsked(const QString &path)
{
    m_unread = path;
    edgeNames = allEdgeNames();
}

// The table is read-only once read: reading it late changes nothing a caller
// saw before.
void XrayDataBase::readIfAsked() const
{
    if (m_unread.isEmpty())
        return;
    // A copy is needed: load takes a reference and clears m_unread first, which would empty its
    // own path.
    const QString path = m_unread;
    const_cast<XrayDataBase *>(this)->load(path);
}

void XrayDataBase::load(const QString &path)
{
    m_unread.clear();
    // Starting afresh keeps the edge slots right should the table be loaded twice.
    byZ.clear();
    byName.clear();
    edgeNames = allEdgeNames();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcXray).noquote() << QStringLiteral("Cannot open [%1]").arg(path);
        // Without the table the program ends here, which after loadWhenAsked happens at the first
        // look-up.
        std::exit(1);
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    const QLatin1Char hash('#');
    aAtom zeroRecord;
    zeroRecord.z = 0;
    zeroRecord.weight = 0;

    while (!in.atEnd()) {
        const QString line = in.readLine().simplified();
        const Cells cells = cellsOf(line);
        // readElement takes cells 0 to 2 unchecked and relies on this test.
        if (cells.size() <= 2)
            continue;
        const QStringView first = cells.at(0);
        if (first != hash && !first.isEmpty()) {
            const aAtom atom = readElement(cells);
            // A later row with the same name or number replaces the earlier one.
            byName.insert(atom.name, atom);
            byZ.insert(atom.z, atom);
        }
        // Repeated after each row, so that an element row with an empty or unreadable number,
        // which reads as 0, can't keep the place of the zero record.
        byName.insert(QString(), zeroRecord);
        byZ.insert(0, zeroRecord);
        if (first == hash && cells.at(1) == QLatin1String("IDLINE"))
            readDefinitions(cells);
    }
    // Left in place, these would make a second load treat its definitions as duplicates and keep
    // the old columns.
    m_edgeDefs.clear();
    m_yieldDefs.clear();
    m_lineDefs.clear();
}

aAtom XrayDataBase::atomOf(const QString &text) const
{
    readIfAsked();
    if (text.isEmpty())
        return atomByZ(0);
    const auto named = byName.constFind(text);
    // Names go first, and case matters. Other text is tried as a number: "26" finds z 26, while
    // "-3" or an unknown word ends at the zero record.
    if (named != byName.constEnd())
        return named.value();
    bool ok = false;
    const int z = text.toInt(&ok, 10);
    return atomByZ(ok && z > 0 ? z : 0);
}

aAtom XrayDataBase::atomByZ(int z) const
{
    readIfAsked();
    // An unlisted number gives a default record with z -1, distinct from the zero record.
    return byZ.value(z, aAtom());
}

aAtom XrayDataBase::readElement(const Cells &cells) const
{
    aAtom atom;
    atom.name = cells.at(0).toString();
    atom.z = cells.at(1).toInt(nullptr, 10);
    atom.weight = numberOf(cells.at(2));

    for (int k = 0; k < aAtom::EdgeSlots; k++) {
        // Each edge takes a group of four columns, the second of which is not read: slot 1 uses 7,
        // 9 and 10. A group cut short by the end of the row leaves its slot and the later ones at
        // -1.
        if (cells.size() <= 4 * k + 6)
            break;
        atom.edgeE[k] = fixedNumber(cells.at(3 + 4 * k));
        atom.edgeC[k] = fixedNumber(cells.at(5 + 4 * k));
        atom.edgeD[k] = fixedNumber(cells.at(6 + 4 * k));
    }
    for (int i = 0; i < aAtom::EmissionLines && cells.size() > 25 + i; i++)
        atom.emission[i] = numberOf(cells.at(25 + i)) / 1000;

    double value = 0;
    for (const ColumnDef &def : m_edgeDefs) {
        if (positiveCell(cells, def.column, value) && def.slot >= 0)
            atom.edges[def.slot] = aEdge {def.edge, value};
    }
    for (const ColumnDef &def : m_yieldDefs) {
        if (positiveCell(cells, def.column, value) && def.slot >= 0)
            atom.yields[def.slot] = aYield {def.edge, value};
    }
    for (const LineDef &def : m_lineDefs) {
        double rate = 0;
        // A line is kept only if both its energy and its rate are positive. The energy cell is in
        // eV: 6400 is stored as 6.4 keV.
        if (def.slot >= 0 && positiveCell(cells, def.energyColumn, value)
            && positiveCell(cells, def.rateColumn, rate))
            atom.lines[def.slot].append(aLine {def.edge, def.line, value / 1000, rate});
    }
    return atom;
}

void XrayDataBase::readDefinitions(const Cells &cells)
{
    // Cells 0 and 1 are the mark and the word IDLINE. The index k of a definition is the column
    // that holds its values in element rows.
    for (int k = 2; k < cells.size(); k++) {
        const QString cell = cells.at(k).toString().simplified();
        const QStringList parts = cell.split(QLatin1Char('-'));
        const QString &kind = parts.at(0);
        if (kind == QLatin1String("AE") && parts.size() == 2)
            defineColumn(m_edgeDefs, "AE", parts.at(1), k);
        else if (kind == QLatin1String("w") && parts.size() == 2)
            defineColumn(m_yieldDefs, "w", parts.at(1), k);
        else if (kind == QLatin1String("E") && parts.size() == 3)
            defineLineColumn(parts.at(1), parts.at(2), true, k);
        else if (kind == QLatin1String("Rate") && parts.size() == 3)
            defineLineColumn(parts.at(1), parts.at(2), false, k);
        else if (kind != QLatin1String("#"))
            qCDebug(lcXray).noquote() << "unknow type of f-line definition" << cell;
    }
}

void XrayDataBase::defineColumn(QList<ColumnDef> &defs, const char *what, const QString &edge,
                                int column)
{
    for (const ColumnDef &def : defs) {
        if (def.edge == edge) {
            qCDebug(lcXray).noquote() << QStringLiteral("Duplicate %1-def").arg(QLatin1String(what))
                                      << edge << def.column << column;
            return;
        }
    }
    // An edge missing from edgeNames gets slot -1: it still counts for the duplicate test, but
    // readElement stores nothing for it. edgeNames must therefore be filled before any definition
    // is read.
    defs.append(ColumnDef {edge, column, int(edgeNames.indexOf(edge))});
}

void XrayDataBase::defineLineColumn(const QString &edge, const QString &line, bool energy,
                                    int column)
{
    for (LineDef &def : m_lineDefs) {
        if (def.edge != edge || def.line != line)
            continue;
        // Energy and rate are defined by separate cells, in either order, and meet in one entry:
        // "E-K-L3" in column 40 and "Rate-K-L3" in 41 give K, L3, 40, 41. The first column given
        // for each stays.
        int &slot = energy ? def.energyColumn : def.rateColumn;
        if (slot < 0)
            slot = column;
        else
            qCDebug(lcXray).noquote() << "Duplicate line-def" << edge << line << slot << column;
        return;
    }
    // The other column remains -1 until its cell turns up; if it never does, positiveCell rejects
    // it and the line is not stored.
    m_lineDefs.append(LineDef {edge, line, energy ? column : -1, energy ? -1 : column,
                               int(edgeNames.indexOf(edge))});
}
