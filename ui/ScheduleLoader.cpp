#include "ui/ScheduleLoader.h"

#include "lines/Csv.h"
#include "ui/ScheduleList.h"

#include <QTimer>

ScheduleLoader::ScheduleLoader(ScheduleList *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_slices(new QTimer(this))
{
    m_slices->setSingleShot(true);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &ScheduleLoader::buildSlice);
}

void ScheduleLoader::start(const QList<QStringList> &rows)
{
    m_rows = rows;
    m_next = 0;
    buildSlice();
}

void ScheduleLoader::buildSlice()
{
    QElapsedTimer slice;
    slice.start();
    QList<ScheduleEdit *> built;
    // A short schedule, as typed by hand, loads at once, on a loaded machine
    // too: whoever loads it finds its lines on return. Otherwise at least one
    // line a slice, however slow a line is to build.
    const bool whole = m_rows.size() <= wholeAtOnce;
    do
        built << Csv::lineOf(m_rows.at(m_next++));
    while (m_next < m_rows.size() && (whole || slice.elapsed() < sliceMs));
    const bool last = m_next == m_rows.size();
    m_list->appendPart(built, last);
    emit progress(int(m_next), int(m_rows.size()));
    if (!last) {
        m_slices->start();
        return;
    }
    m_rows.clear();
    m_next = 0;
    emit finished();
}
