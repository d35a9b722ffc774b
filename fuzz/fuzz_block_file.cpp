// The reader of block-definition files, in every unit a file may name.

#include "FuzzInput.h"

#include "schedule/BlockFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const BlockFileFrame frame {8978.9, 1.63742, 10};
    BlockFileData file;
    readBlockFileData(writeInput(data, size, QStringLiteral("blocks.prm")), frame, &file);
    for (const QString &start : std::as_const(file.quick.starts)) {
        for (int unit = 0; unit < 4; unit++)
            blockFileStartInEV(start, unit, frame);
    }
    return 0;
}
