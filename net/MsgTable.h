#pragma once

#include "net/MsgId.h"

#include <QList>
#include <QString>

struct MsgDef
{
    int id;
    QString word;
    QString help;
};

// The message words the client knows, in the order they were added; the ids
// are what the remote-unit proxies switch on.
class MsgTable
{
public:
    // The client's own words, in the order Help lists them.
    static const MsgTable &builtIn();

    void add(int id, const QString &word, const QString &help = QString());
    int id(const QString &word) const;
    // Empty for an id the table does not hold.
    QString word(int id) const;
    QString help(const QString &word) const;
    QString words() const;

private:
    const MsgDef *find(const QString &word) const;

    QList<MsgDef> m_defs;
};

// The word of a built-in message, as it goes over the wire.
inline QString msgWord(MsgId id)
{
    return MsgTable::builtIn().word(id);
}
