// The reader of block-definition files, in every unit a file may name.

#include "FuzzInput.h"

#include "schedule/BlockFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const BlockFile::Frame frame {8978.9, 1.63742, 10};
    BlockFile::Data file;
    BlockFile::read(writeInput(data, size, QStringLiteral("blocks.prm")), frame, &file);
    for (const QString &start : std::as_const(file.quick.starts)) {
        for (int unit = 0; unit < 4; unit++)
            BlockFile::startInEV(start, unit, frame);
    }
    return 0;
}
