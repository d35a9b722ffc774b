/*
 * Turns one received line into a record: header and body first, then the two addresses around the
 * ">" of the header, then the message word and its parameters. A line with an empty body or no ">"
 * leaves the record invalid and Unparsed, though line, header and body stay filled in.
 */
#include "net/AMsg.h"

#include "app/TextUtils.h"

namespace {

// Splits "node.sub" at its first "."; a name without one is all node.
void splitAddress(const QString &address, QString &node, QString &sub)
{
    const int dot = address.indexOf(QLatin1Char('.'));
    node = dot < 0 ? address : address.left(dot);
    sub = dot < 0 ? QString() : address.mid(dot + 1);
}

QString fullName(const QString &node, const QString &sub)
{
    return sub.isEmpty() ? node : node + QLatin1Char('.') + sub;
}

} // namespace

bool AMsg::parse(const QString &aLine)
{
    // A record may be reused; only msgId belongs to the dispatcher.
    const int id = msgId;
    *this = AMsg();
    msgId = id;
    line = aLine;
    if (line.contains(QLatin1Char('\n')))
        line.remove(QLatin1Char('\n'));
    if (line.contains(QLatin1Char('\r')))
        line.remove(QLatin1Char('\r'));

    body = getItem(line, header);
    const int gt = header.indexOf(QLatin1Char('>'));
    if (!body.isEmpty() && gt >= 0) {
        from = header.left(gt);
        to = header.mid(gt + 1);
        splitAddress(from, fromNode, fromSub);
        splitAddress(to, toNode, toSub);

        paramText = getItem(body, msg);
        params = getItems(paramText);
        if (!params.isEmpty())
            param0 = params.first();

        // The mark is taken off, so "_EvEndMeas" becomes an Event whose msg is "EvEndMeas", the
        // form the built-in message table holds. A word with neither mark stays whole.
        if (msg.startsWith(QLatin1Char('@'))) {
            kind = Answer;
            msg.remove(0, 1);
        } else if (msg.startsWith(QLatin1Char('_'))) {
            kind = Event;
            msg.remove(0, 1);
        } else {
            kind = Command;
        }
        valid = true;
    }

    fromFull = fullName(fromNode, fromSub);
    toFull = fullName(toNode, toSub);
    return valid;
}
