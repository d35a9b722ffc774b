#pragma once

#include "net/MsgId.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

enum MsgKind { Answer = 0, Event = 1, Command = 2, Unparsed = 3 };

// One line received from the message server, split into its address parts,
// message word and parameters.
class AMsg
{
public:
    bool parse(const QString &aLine);

    bool valid = false;
    QString line;
    QString header;
    QString body;
    QString from;
    QString to;
    QString fromNode;
    QString fromSub;
    QString fromFull;
    QString toNode;
    QString toSub;
    QString toFull;
    QString msg;
    QString param0;
    QStringList params;
    QString paramText;
    MsgKind kind = Unparsed;
    int msgId = NoMsgId;
};

Q_DECLARE_METATYPE(AMsg)
