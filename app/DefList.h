#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The choices of one configuration keyword; a choice's index is its line
// number among that keyword's lines.
class DefList
{
public:
    void append(const QStringList &items);
    void clear();

    // Index of the first choice with the text among its match keys, any letter
    // case; 0 with *found false when none has it.
    int indexOf(const QString &text, bool *found = nullptr) const;

    QStringList names;
    QList<QStringList> matchKeys;
};
