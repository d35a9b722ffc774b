#pragma once

#include "exec/RunHistory.h"
#include "ui/StatusSnapshot.h"

#include <QByteArray>
#include <QList>

// The status page's API documents, built from values alone.
class StatusJson
{
public:
    static QByteArray status(const StatusSnapshot &s);
    static QByteArray schedule(const StatusSnapshot &s);
    static QByteArray history(const QList<RunHistory::Record> &records);
};
