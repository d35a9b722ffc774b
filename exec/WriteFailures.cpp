/*
 * Keeps two lists by the file's word: m_failures only grows and holds the first error of each
 * file, while m_failing holds the files failing now, and written() takes them out again.
 */
#include "exec/WriteFailures.h"

#include <algorithm>

bool WriteFailures::failed(const QString &what, const QString &error)
{
    const bool known = std::any_of(m_failures.cbegin(), m_failures.cend(),
                                   [&what](const Failure &f) { return f.what == what; });
    if (!known)
        m_failures.append({what, error});
    if (m_failing.contains(what))
        return false;
    m_failing << what;
    return true;
}

void WriteFailures::written(const QString &what)
{
    m_failing.removeAll(what);
}
