// The item splitters of configuration and server lines, and the comment rules.

#include "FuzzInput.h"

#include "app/TextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = inputText(data, size);
    QStringList items = getItems(text);
    QString rest = text;
    while (!rest.isEmpty() && items.size() < 100000) {
        QString item;
        rest = getItem(rest, item);
        items << item;
    }
    QString comment;
    splitComment(text, comment);
    isBlank(stripComment(text));
    return 0;
}
