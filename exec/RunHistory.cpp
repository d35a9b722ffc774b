#include "exec/RunHistory.h"

#include "app/RegularFile.h"
#include "schedule/ScheduleCsv.h"
#include "schedule/ScheduleEdit.h"
#include "schedule/TargetRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char header[] = "run,start,end,line,holder,sample,file,element,edge,outcome,seconds";
constexpr int fieldCount = 11;

// Outcomes by their value in Exec::LineOutcome.
const char *const outcomeKeys[]
    = {"measured", "start error", "holder error", "stopped", "program gone"};
constexpr int outcomeCount = int(sizeof(outcomeKeys) / sizeof(outcomeKeys[0]));

QString timeText(const QDateTime &t)
{
    return t.toString(Qt::ISODate);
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

void RunHistory::lineBegun(const ScheduleEdit *line, int idx)
{
    closeLine();
    if (!line)
        return;
    const QDateTime now = m_clock();
    if (!m_run.isValid())
        m_run = now;
    m_open = Record();
    m_open.run = m_run;
    m_open.start = now;
    m_open.line = idx + 1;
    m_open.holder = line->HolderNo->text();
    m_open.sampleId = line->SampleId->text();
    m_open.dataFile = line->DataFile->text();
    m_open.element = line->targetAtom().name;
    m_open.edge = TargetRules::edgeName(line->edgeNo());
    // Told for every line; a line the engine never reports on could only
    // have been ended by the run going down.
    m_open.outcome = Exec::Failed;
    m_openIndex = idx;
    m_hasOutcome = false;
}

// The first outcome of a line is the one it keeps, as in the engine.
void RunHistory::noticedLineEnded(int idx, Exec::LineOutcome outcome)
{
    if (idx != m_openIndex || m_hasOutcome)
        return;
    m_open.outcome = outcome;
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

bool RunHistory::append(const Record &record)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!mayAppend())
        return false;
    const bool torn = endsTorn(m_path);
    QFile file(m_path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (ok) {
        QByteArray text = recordText(record).toUtf8() + '\n';
        if (file.size() == 0)
            text.prepend(QByteArray(header) + '\n');
        else if (torn)
            text.prepend('\n');
        ok = file.write(text) == text.size() && file.flush();
    }
    if (!ok && !m_failing)
        emit writeFailed(tr("Can't write the run history [%1]").arg(m_path));
    m_failing = !ok;
    if (ok)
        emit recordWritten(record);
    return ok;
}

// A FIFO would hold the opens of append() for good, and a device take the
// records into nowhere.
bool RunHistory::mayAppend()
{
    QString why;
    if (RegularFile::canWrite(m_path, &why))
        return true;
    if (!m_failing)
        emit writeFailed(tr("Can't write the run history [%1]: %2").arg(m_path, why));
    m_failing = true;
    return false;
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
                               QString::number(r.seconds, 'f', 1)};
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
    if (items.size() != fieldCount)
        return false;
    bool isNumber = false;
    r->run = QDateTime::fromString(items.at(0), Qt::ISODate);
    r->start = QDateTime::fromString(items.at(1), Qt::ISODate);
    r->end = QDateTime::fromString(items.at(2), Qt::ISODate);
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
    return isNumber && isSeconds && outcome >= 0 && r->run.isValid() && r->start.isValid()
        && r->end.isValid();
}
