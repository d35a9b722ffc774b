#include "net/KeyFile.h"

#include <QFile>
#include <QTextStream>

bool readKeyFile(const QString &path, QStringList &keys)
{
    keys.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString key = in.readLine().simplified();
        if (!key.isEmpty())
            keys << key;
    }
    return true;
}

int keyIndex(int challenge, int count)
{
    return ((challenge % count) + count) % count;
}
