/*
 * Holds message words with their ids and help texts, and looks them up in either direction by
 * walking the list. The built-in table is filled once through add(), which keeps ids and words
 * unique, so every lookup has at most one match. Words are stored without the "@" or "_" mark that
 * AMsg::parse() strips, and they are compared case-sensitively.
 */
#include "net/MsgTable.h"

#include "net/NetLog.h"

const MsgTable &MsgTable::builtIn()
{
    // Built at the first call and shared from then on; the language makes this initialisation safe
    // across threads.
    static const MsgTable table = [] {
        MsgTable t;
        t.add(IdHello, QStringLiteral("Hello"), QStringLiteral("Answer greeting message"));
        t.add(IdHelp, QStringLiteral("Help"), QStringLiteral("Show help message"));
        t.add(IdIsBusy, QStringLiteral("IsBusy"), QStringLiteral("Answer if Pomrix is busy"));
        t.add(IdConnected, QStringLiteral("Connected"));
        t.add(IdDisconnected, QStringLiteral("Disconnected"));
        // The measurement program's events.
        t.add(IdChangerMoving, QStringLiteral("EvChangerMoving"));
        t.add(IdMovingCurTh, QStringLiteral("EvMovingCurTh"));
        t.add(IdEndDarkMeas, QStringLiteral("EvEndDarkMeas"));
        t.add(IdStartMeas, QStringLiteral("EvStartMeas"));
        t.add(IdEndMeas, QStringLiteral("EvEndMeas"));
        t.add(IdStartQMeas, QStringLiteral("EvStartQMeas"));
        t.add(IdEndQMeas, QStringLiteral("EvEndQMeas"));
        t.add(IdErrStartXAFSMeas, QStringLiteral("EvErrStartXAFSMeas"));
        t.add(IdErrRemote, QStringLiteral("EvErrRemote"));
        t.add(IdErrChangerMove, QStringLiteral("EvErrChangerMove"));
        // The mode changers' events.
        t.add(IdModeChanging, QStringLiteral("ModeChanging"));
        t.add(IdErrInModeChange, QStringLiteral("ErrInModeChange"));
        t.add(IdModeSelected, QStringLiteral("ModeSelected"));
        t.add(IdRemoteOn, QStringLiteral("RemoteOn"));
        t.add(IdListNodes, QStringLiteral("listnodes"));
        t.add(IdGetBlockNum, QStringLiteral("GetBlockNum"));
        return t;
    }();
    return table;
}

// The first entry wins: a repeated id or word leaves the table as it was and is reported only in
// the debug log.
void MsgTable::add(int id, const QString &word, const QString &help)
{
    for (const MsgDef &d : std::as_const(m_defs)) {
        if (d.id == id) {
            qCDebug(lcNet) << "Duplicated id" << id << word << help;
            return;
        }
    }
    for (const MsgDef &d : std::as_const(m_defs)) {
        if (d.word == word) {
            qCDebug(lcNet) << "Duplicated msg" << id << word << help;
            return;
        }
    }
    m_defs << MsgDef {id, word, help};
}

// The pointer leads into m_defs, so it holds only until the table is next changed.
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

QString MsgTable::word(int id) const
{
    for (const MsgDef &d : m_defs) {
        if (d.id == id)
            return d.word;
    }
    return QString();
}

QString MsgTable::help(const QString &word) const
{
    // An empty result means either an unknown word or one added without help, such as "Connected".
    const MsgDef *d = find(word);
    return d ? d->help : QString();
}

QString MsgTable::words() const
{
    QStringList list;
    for (const MsgDef &d : m_defs) {
        // Words carrying an answer or event mark are left out of the list, as is an empty word.
        if (!d.word.isEmpty() && !d.word.startsWith(QLatin1Char('@'))
            && !d.word.startsWith(QLatin1Char('_')))
            list << d.word;
    }
    return list.join(QLatin1Char(' '));
}
