/*
 * Loads keys in file order and maps a challenge to one of their positions.
 */
#include "net/KeyFile.h"

#include "app/RegularFile.h"

#include <QTextStream>

bool readKeyFile(const QString &path, QStringList &keys, QString *why)
{
    keys.clear();
    QByteArray text;
    if (!RegularFile::read(path, RegularFile::keyFile, &text, why, QIODevice::Text))
        return false;
    QTextStream in(text);
    while (!in.atEnd()) {
        const QString key = in.readLine().simplified();
        if (!key.isEmpty())
            keys << key;
    }
    return true;
}

int keyIndex(int challenge, int count)
{
    // With count 5, challenge -7 gives -2, then 3, and stays 3.
    return ((challenge % count) + count) % count;
}
