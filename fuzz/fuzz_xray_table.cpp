// The loader of the X-ray table.

#include "FuzzInput.h"

#include "xray/XrayDataBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XrayDataBase table;
    table.load(writeInput(data, size, QStringLiteral("table.txt")));
    // The lookups run whatever load() made of the input: by symbol, by number as text, and by a Z
    // that no element has.
    table.atomOf(QStringLiteral("Cu"));
    table.atomOf(QStringLiteral("29"));
    table.atomByZ(0);
    return 0;
}
