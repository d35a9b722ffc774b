#pragma once

class QSaveFile;

// Replaces the saved file only when everything written has reached the new
// one. QSaveFile alone writes its last buffer while committing and renames the
// file even when that write fails, as on a full disk.
bool commitWhole(QSaveFile &file);
