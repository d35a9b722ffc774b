#pragma once

#include <QString>

// What came from outside, as it may be printed: control and format
// characters (terminal escapes among them) and the backslash escaped, and at
// most 200 characters: a long text keeps its start and its end around
// "...".
QString printable(const QString &text);

// Passes every message of the program's debug output through printable(): a
// diagnostic may quote a received line.
void installPrintableMessages();
