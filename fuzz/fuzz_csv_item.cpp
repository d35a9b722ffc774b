// The comma-separated item reader of schedule files, and the quoting that
// writes items back.

#include "FuzzInput.h"

#include "app/TextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString rest = inputText(data, size);
    QStringList items;
    while (!rest.isEmpty()) {
        QString item;
        const QString next = getCsvItem(rest, item);
        if (next.size() >= rest.size())
            __builtin_trap(); // no progress: a reader loop would never end
        rest = next;
        items << csvQuote(item);
    }
    return 0;
}
