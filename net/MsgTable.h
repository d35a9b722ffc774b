#pragma once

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
    void add(int id, const QString &word, const QString &help = QString());
    int id(const QString &word) const;
    QString help(const QString &word) const;
    QString words() const;

private:
    const MsgDef *find(const QString &word) const;

    QList<MsgDef> m_defs;
};
