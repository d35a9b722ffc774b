// The parser of one line received from the message server.

#include "FuzzInput.h"

#include "net/AMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AMsg msg;
    msg.parse(inputText(data, size));
    AMsg again;
    again.parse(msg.line);
    return 0;
}
