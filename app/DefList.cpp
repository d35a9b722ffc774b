/*
 * Keeps names and upper-case match keys in two lists that grow and clear together, so one index
 * serves both.
 */
#include "app/DefList.h"

void DefList::append(const QStringList &items)
{
    // An empty line still takes an index, which keeps later choices on their line numbers.
    names.append(items.isEmpty() ? QString() : items.first());
    QStringList keys;
    for (const QString &item : items)
        keys.append(item.toUpper());
    matchKeys.append(keys);
}

void DefList::clear()
{
    names.clear();
    matchKeys.clear();
}

int DefList::indexOf(const QString &text, bool *found) const
{
    const QString key = text.toUpper();
    for (int i = 0; i < matchKeys.size(); i++) {
        if (matchKeys.at(i).contains(key)) {
            if (found)
                *found = true;
            return i;
        }
    }
    if (found)
        *found = false;
    return 0;
}
