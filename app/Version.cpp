/*
 * Returns the version from the macro ORVIDIAN_VERSION, which must be a string literal.
 */
#include "app/Version.h"

QString programVersion()
{
    return QStringLiteral(ORVIDIAN_VERSION);
}
