#pragma once

#include <QString>

// The program's version, one for the program and its tools, as the project
// gives it ("0.1").
QString programVersion();
