/*
 * Hands a fuzz input on as a string or as a file in a temporary directory, which lasts as long as
 * the process.
 */
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

QString inputText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString fuzzDir()
{
    static QTemporaryDir dir;
    // Both statics are set up on the first call only, and in this order, since the directory has
    // to exist before it can be entered.
    static const bool entered = QDir::setCurrent(dir.path());
    Q_UNUSED(entered);
    return dir.path();
}

QString writeInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = fuzzDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
