#pragma once

#include "xray/aAtom.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

// Element table read once from the built-in comma-separated data file;
// read-only afterwards.
class XrayDataBase
{
public:
    // Reads the table now.
    void load(const QString &path);
    // Names the table to read at the first look-up (atomOf, atomByZ), so that
    // a start that shows no line does not wait for it; the edge names hold at
    // once.
    void loadWhenAsked(const QString &path);

    aAtom atomOf(const QString &text) const;
    aAtom atomByZ(int z) const;

    QMap<int, aAtom> byZ;
    QMap<QString, aAtom> byName;
    QStringList edgeNames; // slot order of aAtom::edges, yields and lines

private:
    using Cells = QList<QStringView>;
    struct ColumnDef
    {
        QString edge;
        int column;
        int slot; // in edgeNames, -1 for none
    };
    struct LineDef
    {
        QString edge;
        QString line;
        int energyColumn;
        int rateColumn;
        int slot;
    };

    void readIfAsked() const;
    aAtom readElement(const Cells &cells) const;
    void readDefinitions(const Cells &cells);
    void defineColumn(QList<ColumnDef> &defs, const char *what, const QString &edge, int column);
    void defineLineColumn(const QString &edge, const QString &line, bool energy, int column);

    // Column meanings, known only while the file is read.
    QList<ColumnDef> m_edgeDefs;
    QList<ColumnDef> m_yieldDefs;
    QList<LineDef> m_lineDefs;
    QString m_unread; // named by loadWhenAsked, not read yet
};

extern XrayDataBase xrayDataBase;
