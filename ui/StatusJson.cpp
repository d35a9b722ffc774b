/*
 * Turns a status snapshot or a list of run records into compact JSON for the HTTP API. The run's
 * state, links and log go into one document and the schedule's lines into another, both from the
 * same snapshot; the history comes from its own records. Missing times, lines and outcomes become
 * null under their usual key, so a reader can rely on the key being there. The page's script reads
 * these keys by name, so a key changed here must change there too.
 */
#include "ui/StatusJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An invalid time becomes null, which the page's clock() turns into empty text. A local time of
// 14:05 two hours ahead of UTC ends in "T14:05:00+02:00"; without the conversion Qt would write a
// local time with no offset at all.
QJsonValue timeValue(const QDateTime &t)
{
    // With the offset, so that a browser in another zone reads it right.
    return t.isValid() ? QJsonValue(t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate))
                       : QJsonValue();
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// The words serve as JSON values, as CSS classes of the page and as keys of its translated texts.
// Disconnected leaves the switch, so a value outside the enum gets the same word.
QString linkKey(StatusSnapshot::Link link)
{
    switch (link) {
    case StatusSnapshot::Link::Connected:
        return QStringLiteral("connected");
    case StatusSnapshot::Link::Connecting:
        return QStringLiteral("connecting");
    case StatusSnapshot::Link::Disconnected:
        break;
    }
    return QStringLiteral("disconnected");
}

// A unit is known only as ready or not, so "connecting" can't come from here.
QString unitKey(bool connected)
{
    return linkKey(connected ? StatusSnapshot::Link::Connected
                             : StatusSnapshot::Link::Disconnected);
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray StatusJson::status(const StatusSnapshot &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("now"), timeValue(s.now));
    o.insert(QStringLiteral("state"), StatusSnapshot::stateKey(s.state));
    o.insert(QStringLiteral("stoppedByFault"), s.stoppedByFault);
    // Line numbers count from 1, and 0 means that there is no line to show. "lineNo" and "line"
    // are then both null, while "lineCount" still stands.
    const bool onLine = s.lineNo > 0;
    o.insert(QStringLiteral("lineNo"), onLine ? QJsonValue(s.lineNo) : QJsonValue());
    o.insert(QStringLiteral("lineCount"), s.lineCount);
    if (onLine) {
        QJsonObject line;
        line.insert(QStringLiteral("no"), s.runningLine);
        line.insert(QStringLiteral("sample"), s.sample);
        line.insert(QStringLiteral("element"), s.element);
        line.insert(QStringLiteral("edge"), s.edge);
        line.insert(QStringLiteral("stage"), s.stage);
        // A negative fraction means unknown and becomes null; 0 is a real value and stays 0.
        line.insert(QStringLiteral("fraction"),
                    s.fraction >= 0 ? QJsonValue(s.fraction) : QJsonValue());
        o.insert(QStringLiteral("line"), line);
    } else {
        o.insert(QStringLiteral("line"), QJsonValue());
    }
    o.insert(QStringLiteral("finish"), timeValue(s.finish));
    // Same rule as for the fraction; 89.6 goes out as 90.
    o.insert(QStringLiteral("remainingSeconds"),
             s.remainingSeconds >= 0 ? QJsonValue(qRound64(s.remainingSeconds)) : QJsonValue());
    // Left empty when there is no prompt and then sent as null: an empty object would count as
    // true in the script's test.
    QJsonObject waiting;
    if (!s.waitingFor.isEmpty()) {
        waiting.insert(QStringLiteral("step"), s.waitingFor);
        waiting.insert(QStringLiteral("since"), timeValue(s.waitingSince));
    }
    o.insert(QStringLiteral("waiting"), waiting.isEmpty() ? QJsonValue() : QJsonValue(waiting));
    o.insert(QStringLiteral("nextStep"), textOrNull(s.nextStep));
    const QJsonObject links {
        {QStringLiteral("server"), linkKey(s.server)},
        {QStringLiteral("measurement"), unitKey(s.target)},
        {QStringLiteral("optics"), unitKey(s.optics)},
        {QStringLiteral("gas"), unitKey(s.gas)},
    };
    o.insert(QStringLiteral("connections"), links);
    // Keeps the snapshot's order; the page reverses it to show the newest entry on top.
    QJsonArray log;
    for (const StatusSnapshot::LogLine &l : s.log)
        log.append(QJsonObject {{QStringLiteral("time"), timeValue(l.time)},
                                {QStringLiteral("level"), l.level},
                                {QStringLiteral("text"), l.text}});
    o.insert(QStringLiteral("log"), log);
    return compact(o);
}

QByteArray StatusJson::schedule(const StatusSnapshot &s)
{
    QJsonArray lines;
    for (const StatusSnapshot::Line &l : s.lines)
        lines.append(QJsonObject {{QStringLiteral("no"), l.no},
                                  {QStringLiteral("exec"), l.exec},
                                  {QStringLiteral("holder"), l.holder},
                                  {QStringLiteral("sample"), l.sample},
                                  {QStringLiteral("element"), l.element},
                                  {QStringLiteral("edge"), l.edge},
                                  {QStringLiteral("dataFile"), l.dataFile},
                                  {QStringLiteral("expected"), l.expected},
                                  {QStringLiteral("outcome"), textOrNull(l.outcome)}});
    return compact(QJsonObject {{QStringLiteral("lines"), lines}});
}

// Keeps the order of the records; an empty list gives {"records":[]}.
QByteArray StatusJson::history(const QList<RunHistory::Record> &records)
{
    QJsonArray list;
    for (const RunHistory::Record &r : records)
        list.append(QJsonObject {{QStringLiteral("run"), timeValue(r.run)},
                                 {QStringLiteral("start"), timeValue(r.start)},
                                 {QStringLiteral("end"), timeValue(r.end)},
                                 {QStringLiteral("line"), r.line},
                                 {QStringLiteral("holder"), r.holder},
                                 {QStringLiteral("sample"), r.sampleId},
                                 {QStringLiteral("dataFile"), r.dataFile},
                                 {QStringLiteral("element"), r.element},
                                 {QStringLiteral("edge"), r.edge},
                                 {QStringLiteral("outcome"), RunHistory::outcomeKey(r.outcome)},
                                 {QStringLiteral("seconds"), r.seconds},
                                 {QStringLiteral("reason"), r.reason}});
    return compact(QJsonObject {{QStringLiteral("records"), list}});
}
