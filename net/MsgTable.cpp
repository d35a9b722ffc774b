#include "net/MsgTable.h"

#include "net/AMsg.h"

#include <QDebug>

void MsgTable::add(int id, const QString &word, const QString &help)
{
    for (const MsgDef &d : std::as_const(m_defs)) {
        if (d.id == id) {
            qDebug() << "Duplicated id" << id << word << help;
            return;
        }
    }
    for (const MsgDef &d : std::as_const(m_defs)) {
        if (d.word == word) {
            qDebug() << "Duplicated msg" << id << word << help;
            return;
        }
    }
    m_defs << MsgDef {id, word, help};
}

const MsgDef *MsgTable::find(const QString &word) const
{
    for (const MsgDef &d : m_defs) {
        if (d.word == word)
            return &d;
    }
    return nullptr;
}

int MsgTable::id(const QString &word) const
{
    const MsgDef *d = find(word);
    return d ? d->id : NoMsgId;
}

QString MsgTable::help(const QString &word) const
{
    const MsgDef *d = find(word);
    return d ? d->help : QString();
}

QString MsgTable::words() const
{
    QStringList list;
    for (const MsgDef &d : m_defs) {
        if (!d.word.isEmpty() && !d.word.startsWith(QLatin1Char('@'))
            && !d.word.startsWith(QLatin1Char('_')))
            list << d.word;
    }
    return list.join(QLatin1Char(' '));
}
