#pragma once

#include <QByteArray>
#include <QCoreApplication>

// The status page: one self-contained HTML document (its style and script
// inline, nothing fetched but the API) in the program's language, which
// polls the status and the schedule every 2 s. A token it was loaded with
// (?token=) goes with its API calls; the page itself never holds one.
class StatusPage
{
    Q_DECLARE_TR_FUNCTIONS(StatusPage)

public:
    static QByteArray html();
};
