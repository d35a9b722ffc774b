#pragma once

#include <QString>
#include <QStringList>

// Reads a key file: one key per line, simplified. Blank and white-space lines
// are no keys: the server and its nodes count the same keys whatever lines
// an editor leaves. Returns false (keys left empty, the reason in *why) when
// the file can't be read.
bool readKeyFile(const QString &path, QStringList &keys, QString *why = nullptr);

// The key a challenge selects: its index among count keys (count > 0). The
// remainder of a negative challenge is negative, so it is brought into range.
int keyIndex(int challenge, int count);
