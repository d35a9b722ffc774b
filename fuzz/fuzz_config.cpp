// The configuration reader, INCLUDE and %COMMENT blocks among its lines. The
// input is a file that another includes; names of other directories are
// left out, so that no file outside the targets' own is read.

#include "FuzzInput.h"

#include "app/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = inputText(data, size);
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return 0;
    writeInput(data, size, QStringLiteral("input.cfg"));
    static const QByteArray outer = "KEY outer\nINCLUDE input.cfg\nINCLUDE outer.cfg\n";
    writeInput(reinterpret_cast<const uint8_t *>(outer.constData()), size_t(outer.size()),
               QStringLiteral("outer.cfg"));
    config.clear();
    config.readFile(QStringLiteral("outer.cfg"));
    for (const Config::Entry &entry : config.entries()) {
        config.value(entry.key);
        config.valuesOf(entry.key);
        config.argValue(entry.key);
    }
    return 0;
}
