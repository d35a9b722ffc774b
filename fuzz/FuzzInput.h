#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: the input as text, and as a file in a
// directory of their own that is the working directory while they run.

QString inputText(const uint8_t *data, size_t size);
// Writes the input to name in the targets' directory; the file's path.
QString writeInput(const uint8_t *data, size_t size, const QString &name);
// The targets' directory, made the working directory on first use.
QString fuzzDir();
