#include "exec/RunHistory.h"

#include "app/FileWriter.h"
#include "app/RegularFile.h"
#include "schedule/ScheduleCsv.h"
#include "schedule/ScheduleLine.h"
#include "schedule/TargetRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <limits>

namespace {

const char header[] = "run,start,end,line,holder,sample,file,element,edge,outcome,seconds,reason";
constexpr int fieldCount = 12;
// Records written before the reason was kept end at the seconds.
constexpr int oldFieldCount = 11;

// Outcomes by their value in Exec::LineOutcome.
const char *const outcomeKeys[]
    = {"measured", "start error", "holder error", "stopped", "program gone"};
constexpr int outcomeCount = int(sizeof(outcomeKeys) / sizeof(outcomeKeys[0]));

// A record's time to the second, in the one text form the history file holds.
QString timeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The number of the digits text[at] to text[at + n - 1]; -1 unless all are digits.
int digits(QStringView text, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; i++) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// A local time as timeText() writes it. QDateTime::fromString asks the system
// for the time zone at every call, which costs more than the rest of a
// record: a date's offset from UTC is asked once and kept instead, but on a
// day whose offset changes, where every time is read on its own.
QDateTime readTime(const QString &text)
{
    const QStringView t(text);
    const bool plain = t.size() == 19 && t.at(4) == u'-' && t.at(7) == u'-' && t.at(10) == u'T'
        && t.at(13) == u':' && t.at(16) == u':';
    const QDate date = plain ? QDate(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2)) : QDate();
    const QTime time
        = plain ? QTime(digits(t, 11, 2), digits(t, 14, 2), digits(t, 17, 2)) : QTime();
    if (!date.isValid() || !time.isValid())
        return QDateTime::fromString(text, Qt::ISODate);
    constexpr int changing = std::numeric_limits<int>::min();
    thread_local QHash<qint64, int> offsets; // by the date's day number
    auto it = offsets.constFind(date.toJulianDay());
    if (it == offsets.constEnd()) {
        if (offsets.size() > 4096)
            offsets.clear();
        const int early = QDateTime(date, QTime(0, 0)).offsetFromUtc();
        const int late = QDateTime(date, QTime(23, 59, 59)).offsetFromUtc();
        it = offsets.insert(date.toJulianDay(), early == late ? early : changing);
    }
    return *it == changing ? QDateTime(date, time) : QDateTime(date, time, Qt::OffsetFromUTC, *it);
}

int outcomeOfKey(const QString &key)
{
    for (int i = 0; i < outcomeCount; i++) {
        if (key == QLatin1String(outcomeKeys[i]))
            return i;
    }
    return -1;
}

// A crash in the middle of a write leaves a torn last line; the next record
// must not be glued to it.
bool endsTorn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    file.seek(file.size() - 1);
    return file.read(1) != "\n";
}

} // namespace

RunHistory::RunHistory(const QString &dir, QObject *parent)
    : QObject(parent)
    , m_path(QDir(dir).filePath(QStringLiteral("history.csv")))
{
}

QString RunHistory::outcomeKey(Exec::LineOutcome outcome)
{
    const int i = int(outcome);
    return i >= 0 && i < outcomeCount ? QLatin1String(outcomeKeys[i]) : QString();
}

QString RunHistory::outcomeText(Exec::LineOutcome outcome)
{
    switch (outcome) {
    case Exec::Measured:
        return tr("measured");
    case Exec::StartFailed:
        return tr("start error");
    case Exec::HolderFailed:
        return tr("holder error");
    case Exec::Stopped:
        return tr("stopped");
    case Exec::Failed:
        return tr("program gone");
    }
    return QString();
}

void RunHistory::lineBegun(const ScheduleLine &line, int idx)
{
    closeLine();
    const QDateTime now = m_clock();
    if (!m_run.isValid())
        m_run = now;
    m_open = Record();
    m_open.run = m_run;
    m_open.start = now;
    m_open.line = idx + 1;
    m_open.holder = line.holder;
    m_open.sampleId = line.sampleId;
    m_open.dataFile = line.dataFile;
    m_open.element = line.atom().name;
    m_open.edge = line.edgeName();
    // Told for every line; a line the engine never reports on could only
    // have been ended by the run going down.
    m_open.outcome = Exec::Failed;
    m_openIndex = idx;
    m_hasOutcome = false;
}

// The first outcome of a line is the one it keeps, as in the engine.
void RunHistory::noticedLineEnded(int idx, Exec::LineOutcome outcome, const QString &reason)
{
    if (idx != m_openIndex || m_hasOutcome)
        return;
    m_open.outcome = outcome;
    m_open.reason = reason;
    m_hasOutcome = true;
}

void RunHistory::noticedExecFinished(bool)
{
    closeLine();
    m_run = QDateTime();
}

void RunHistory::closeLine()
{
    if (m_openIndex < 0)
        return;
    m_open.end = m_clock();
    m_open.seconds = m_open.start.msecsTo(m_open.end) / 1000.0;
    m_openIndex = -1;
    append(m_open);
}

bool RunHistory::openLine(Record *record) const
{
    if (m_openIndex < 0)
        return false;
    *record = m_open;
    record->outcome = Exec::Failed;
    record->end = record->start;
    record->seconds = 0;
    return true;
}

bool RunHistory::appendLeftOpen(const Record &record)
{
    const QList<Record> last = readTail(m_path, 1).records;
    if (!last.isEmpty() && last.first().run == record.run && last.first().start == record.start
        && last.first().line == record.line)
        return true;
    return append(record);
}

bool RunHistory::append(const Record &record)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Only a regular file is looked into (a FIFO would hold the read for
    // good, and a device take the records into nowhere); the writer refuses
    // anything else.
    const QFileInfo info(m_path);
    QByteArray text = recordText(record).toUtf8() + '\n';
    if (!info.isFile() || info.size() == 0)
        text.prepend(QByteArray(header) + '\n');
    else if (endsTorn(m_path))
        text.prepend('\n');
    QString error;
    const bool ok = FileWriter::append(m_path, text, &error);
    if (!ok && !m_failing)
        emit writeFailed(tr("Can't write the run history [%1]: %2").arg(m_path, error), error);
    m_failing = !ok;
    if (ok)
        emit recordWritten(record);
    return ok;
}

QString RunHistory::recordText(const Record &r)
{
    const QStringList items = {timeText(r.run),
                               timeText(r.start),
                               timeText(r.end),
                               QString::number(r.line),
                               r.holder,
                               r.sampleId,
                               r.dataFile,
                               r.element,
                               r.edge,
                               outcomeKey(r.outcome),
                               QString::number(r.seconds, 'f', 1),
                               r.reason};
    return ScheduleCsv::lineText(items);
}

QList<RunHistory::Record> RunHistory::read(const QString &path, QString *why)
{
    QList<Record> records;
    QByteArray text;
    if (!RegularFile::readTail(path, RegularFile::runHistory, &text, why, QIODevice::Text))
        return records;
    QTextStream in(text);
    in.setEncoding(QStringConverter::Utf8);
    Record r;
    while (!in.atEnd()) {
        if (parseRecord(in.readLine(), &r))
            records << r;
    }
    return records;
}

bool RunHistory::parseRecord(const QString &text, Record *r)
{
    const QStringList items = ScheduleCsv::lineItems(text);
    if (items.size() != fieldCount && items.size() != oldFieldCount)
        return false;
    bool isNumber = false;
    r->run = readTime(items.at(0));
    r->start = readTime(items.at(1));
    r->end = readTime(items.at(2));
    r->line = items.at(3).toInt(&isNumber, 10);
    r->holder = items.at(4);
    r->sampleId = items.at(5);
    r->dataFile = items.at(6);
    r->element = items.at(7);
    r->edge = items.at(8);
    const int outcome = outcomeOfKey(items.at(9));
    r->outcome = Exec::LineOutcome(outcome);
    bool isSeconds = false;
    r->seconds = items.at(10).toDouble(&isSeconds);
    r->reason = items.value(11);
    return isNumber && isSeconds && outcome >= 0 && r->run.isValid() && r->start.isValid()
        && r->end.isValid();
}

QHash<QString, QDateTime> RunHistory::measuredFiles(const QString &path)
{
    QHash<QString, QDateTime> files;
    for (const Record &r : read(path)) {
        if (r.outcome == Exec::StartFailed || r.outcome == Exec::HolderFailed
            || r.dataFile.isEmpty())
            continue;
        QDateTime &last = files[r.dataFile];
        if (!last.isValid() || last < r.start)
            last = r.start;
    }
    return files;
}

namespace {

constexpr qint64 tailBlock = 64 * 1024;
// Far longer than any record: a longer line is passed over unread.
constexpr qsizetype longestRecord = 64 * 1024;

} // namespace

// Read backwards a block at a time; the part of a block before its first line
// break belongs to a line that began further back, and waits for the block
// before it.
RunHistory::Tail RunHistory::readTail(const QString &path, int count, qint64 before)
{
    Tail tail;
    QFile file(path);
    if (count <= 0 || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return tail;
    qint64 pos = before < 0 ? file.size() : qMin(before, file.size());
    tail.from = pos;
    QList<Record> newestFirst;
    QByteArray head;
    bool headTooLong = false;
    Record r;
    const auto take = [&](const char *text, qsizetype size, qint64 at) {
        if (size > 0 && text[size - 1] == '\r')
            size--;
        if (parseRecord(QString::fromUtf8(text, size), &r)) {
            newestFirst << r;
            tail.from = at;
        }
    };
    while (pos > 0 && newestFirst.size() < count) {
        const qint64 n = qMin(tailBlock, pos);
        pos -= n;
        QByteArray block;
        if (!file.seek(pos) || (block = file.read(n)).size() != n)
            break;
        block += head;
        qsizetype lineEnd = block.size();
        bool skip = headTooLong;
        while (lineEnd > 0 && newestFirst.size() < count) {
            const qsizetype nl = block.lastIndexOf('\n', lineEnd - 1);
            if (nl < 0)
                break;
            if (!skip)
                take(block.constData() + nl + 1, lineEnd - nl - 1, pos + nl + 1);
            skip = false;
            lineEnd = nl;
        }
        headTooLong = skip || lineEnd > longestRecord;
        head = headTooLong ? QByteArray() : block.left(lineEnd);
    }
    if (pos == 0 && newestFirst.size() < count) {
        if (!headTooLong)
            take(head.constData(), head.size(), 0);
        tail.from = 0;
    }
    tail.records.reserve(newestFirst.size());
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        tail.records << *it;
    return tail;
}
