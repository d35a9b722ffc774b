#pragma once

class QSaveFile;
class QString;

// Replaces the saved file only when everything written has reached the new
// one. QSaveFile alone writes its last buffer while committing and renames the
// file even when that write fails, as on a full disk. On failure *error, when
// given, is the system's reason.
bool commitWhole(QSaveFile &file, QString *error = nullptr);
