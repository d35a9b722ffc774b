// The key file of the login, and the key a challenge chooses from it.

#include "FuzzInput.h"

#include "net/KeyFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList keys;
    if (!readKeyFile(writeInput(data, size, QStringLiteral("node.key")), keys) || keys.isEmpty())
        return 0;
    int challenge = 0;
    std::memcpy(&challenge, data, std::min(size, sizeof challenge));
    const int index = keyIndex(challenge, int(keys.size()));
    if (index < 0 || index >= keys.size())
        __builtin_trap();
    return 0;
}
